import type { FastifyInstance } from 'fastify';
import { MessagingAccess } from './access.js';
import { MessageEvents } from './events.js';
import { MessageRepository } from './repository.js';
import { MessageSender } from './sending.js';
import { slowModeClock } from './slowMode.js';

/** What every messaging route works with, made once per service. */
export interface MessagingContext {
  messages: MessageRepository;
  access: MessagingAccess;
  events: MessageEvents;
  sender: MessageSender;
}

export function messagingContext(app: FastifyInstance): MessagingContext {
  const messages = new MessageRepository(app.db);
  const access = new MessagingAccess(app.db, messages);
  const events = new MessageEvents(app.realtime);
  const sender = new MessageSender(messages, access, events, slowModeClock(app.redis));
  return { messages, access, events, sender };
}
