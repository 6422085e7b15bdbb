import type { Message } from '../types';

const BASE = Date.parse('2026-03-01T12:00:00.000Z');

/** A message `n` seconds after a fixed start, id "m<n>" unless given. */
export function msg(n: number, fields: Partial<Message> = {}): Message {
  return {
    id: `m${n}`,
    channelId: 'c1',
    userId: 'u1',
    content: `text ${n}`,
    type: null,
    attachments: [],
    replyTo: null,
    reactions: {},
    isPinned: false,
    pinnedAt: null,
    pinnedById: null,
    editedAt: null,
    isDeleted: false,
    createdAt: new Date(BASE + n * 1000).toISOString(),
    ...fields,
  };
}

export const ids = (list: readonly Message[]) => list.map((m) => m.id);
