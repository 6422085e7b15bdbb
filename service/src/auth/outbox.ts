import type { FastifyBaseLogger } from 'fastify';
import type { CodePurpose, OutboxMessage } from '@kavrim/contract';
import { newId } from '../shared/ids.js';

const SUBJECTS: Record<CodePurpose, string> = {
  register: 'Your Kavrim verification code',
  reset: 'Reset your Kavrim password',
  change: 'Confirm your Kavrim password change',
  oauth: 'Confirm your address to sign in to Kavrim',
};

/**
 * Where e-mail goes without a mail server. In development mode messages are kept in memory
 * (newest last, bounded) for the development endpoint and the code is announced in the log, so
 * that a person running the service locally can read it; otherwise only the fact of sending is
 * logged. Nothing here is persisted.
 */
export class DevOutbox {
  private readonly messages: OutboxMessage[] = [];

  constructor(
    private readonly log: FastifyBaseLogger,
    private readonly development: boolean,
    private readonly limit = 500,
  ) {}

  sendCode(to: string, type: CodePurpose, code: string): void {
    const message: OutboxMessage = {
      id: newId(),
      to,
      subject: SUBJECTS[type],
      text: `Your Kavrim code is ${code}. It expires in 10 minutes.`,
      code,
      type,
      createdAt: new Date().toISOString(),
    };
    if (!this.development) {
      this.log.info(`outbox: ${message.subject} for ${to} (the code is shown only with KAVRIM_DEV=1)`);
      return;
    }
    this.messages.push(message);
    if (this.messages.length > this.limit) this.messages.shift();
    // The local stand-in for a mail server: this line is the delivery.
    this.log.info(`outbox: ${message.subject} for ${to}: ${code}`);
  }

  /** Messages to one address, newest first. */
  for(email: string): OutboxMessage[] {
    const wanted = email.trim().toLowerCase();
    return this.messages.filter((m) => m.to.toLowerCase() === wanted).reverse();
  }
}
