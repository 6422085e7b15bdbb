import type { FastifyInstance } from 'fastify';
import type { DmChannel } from '@kavrim/contract';
import { MembershipRepository } from '../shared/membership.js';
import { DmAccess } from './access.js';
import { noBlocks, type DmBlockCheck } from './blocking.js';
import { DmEvents } from './events.js';
import { DmMessageRepository } from './messageRepository.js';
import { DmChannelRepository, type DmChannelRow } from './repository.js';

/** What every direct-message route works with, made once per service. */
export interface DmContext {
  channels: DmChannelRepository;
  messages: DmMessageRepository;
  access: DmAccess;
  events: DmEvents;
  blocks: DmBlockCheck;
  /** The conversations as the user sees them: members, newest message, their unread count. */
  toDmChannels(userId: string, rows: readonly DmChannelRow[]): Promise<DmChannel[]>;
}

export function dmContext(app: FastifyInstance, blocks: DmBlockCheck = noBlocks): DmContext {
  const channels = new DmChannelRepository(app.db);
  const messages = new DmMessageRepository(app.db);
  const access = new DmAccess(channels, messages, new MembershipRepository(app.db));
  const events = new DmEvents(app.realtime);

  const toDmChannels = async (userId: string, rows: readonly DmChannelRow[]): Promise<DmChannel[]> => {
    const ids = rows.map((r) => r.id);
    const [members, lastRows, unread] = await Promise.all([
      channels.membersOf(ids),
      messages.lastOf(ids),
      channels.unreadCounts(userId, ids),
    ]);
    const last = new Map((await messages.toMessages(lastRows)).map((m) => [m.channelId, m]));
    return rows.map((row) => {
      const lastMessage = last.get(row.id);
      return {
        id: row.id,
        members: members.get(row.id) ?? [],
        ...(lastMessage ? { lastMessage } : {}),
        unreadCount: unread.get(row.id) ?? 0,
        createdAt: row.created_at,
        updatedAt: row.updated_at,
      };
    });
  };

  return { channels, messages, access, events, blocks, toDmChannels };
}
