import { sql } from 'kysely';
import type { Attachment, Message, MessageReply, MessageType, ReactionMap } from '@kavrim/contract';
import type { Db } from '../storage/database.js';
import { newId } from '../shared/ids.js';
import { messageTypeOf, toMessage, type AuthorRow, type MessageRow } from './records.js';

export interface NewMessage {
  channelId: string;
  userId: string;
  content: string;
  type: MessageType | null;
  attachments: Attachment[];
  replyToId: string | null;
}

export interface PageRows {
  rows: MessageRow[];
  hasMore: boolean;
}

/** Every query of the messages, reactions, pins and slow-mode tables. */
export class MessageRepository {
  constructor(private readonly db: Db) {}

  /**
   * Stores a message with the channel's next `seq`. The counter row is bumped in the same
   * transaction, which makes concurrent sends to one channel commit in `seq` order.
   */
  async insert(input: NewMessage): Promise<MessageRow> {
    return this.db.transaction().execute(async (trx) => {
      const counter = await trx
        .insertInto('channel_message_counters')
        .values({ channel_id: input.channelId, last_seq: 1 })
        .onConflict((oc) =>
          oc.column('channel_id').doUpdateSet({ last_seq: sql<number>`channel_message_counters.last_seq + 1` }),
        )
        .returning('last_seq')
        .executeTakeFirstOrThrow();
      const row: MessageRow = {
        id: newId(),
        channel_id: input.channelId,
        seq: Number(counter.last_seq),
        user_id: input.userId,
        content: input.content,
        type: input.type,
        attachments: JSON.stringify(input.attachments),
        reply_to_id: input.replyToId,
        edited_at: null,
        pinned_at: null,
        pinned_by_id: null,
        created_at: new Date().toISOString(),
      };
      await trx.insertInto('messages').values(row).execute();
      return row;
    });
  }

  find(messageId: string): Promise<MessageRow | undefined> {
    return this.db.selectFrom('messages').selectAll().where('id', '=', messageId).executeTakeFirst();
  }

  /** Newest first, strictly older than `beforeSeq` when given. */
  async olderPage(channelId: string, limit: number, beforeSeq: number | null): Promise<PageRows> {
    let query = this.db.selectFrom('messages').selectAll().where('channel_id', '=', channelId);
    if (beforeSeq !== null) query = query.where('seq', '<', beforeSeq);
    const rows = await query
      .orderBy('seq', 'desc')
      .limit(limit + 1)
      .execute();
    return { rows: rows.slice(0, limit), hasMore: rows.length > limit };
  }

  /** Oldest first, strictly newer than `afterSeq`. */
  async newerPage(channelId: string, limit: number, afterSeq: number): Promise<PageRows> {
    const rows = await this.db
      .selectFrom('messages')
      .selectAll()
      .where('channel_id', '=', channelId)
      .where('seq', '>', afterSeq)
      .orderBy('seq', 'asc')
      .limit(limit + 1)
      .execute();
    return { rows: rows.slice(0, limit), hasMore: rows.length > limit };
  }

  /** Messages whose text contains `q` (ASCII letter case ignored), newest first. */
  search(channelId: string, q: string, limit: number): Promise<MessageRow[]> {
    const pattern = `%${q.toLowerCase().replace(/[\\%_]/g, (c) => `\\${c}`)}%`;
    return this.db
      .selectFrom('messages')
      .selectAll()
      .where('channel_id', '=', channelId)
      .where('type', 'is', null)
      .where(sql<boolean>`lower(content) LIKE ${pattern} ESCAPE '\\'`)
      .orderBy('seq', 'desc')
      .limit(limit)
      .execute();
  }

  async updateContent(messageId: string, content: string): Promise<void> {
    await this.db
      .updateTable('messages')
      .set({ content, edited_at: new Date().toISOString() })
      .where('id', '=', messageId)
      .execute();
  }

  async delete(messageId: string): Promise<void> {
    await this.db.deleteFrom('messages').where('id', '=', messageId).execute();
  }

  // ---- reactions ----

  async addReaction(messageId: string, emoji: string, userId: string): Promise<void> {
    await this.db
      .insertInto('message_reactions')
      .values({ message_id: messageId, emoji, user_id: userId, created_at: new Date().toISOString() })
      .onConflict((oc) => oc.columns(['message_id', 'emoji', 'user_id']).doNothing())
      .execute();
  }

  async removeReaction(messageId: string, emoji: string, userId: string): Promise<void> {
    await this.db
      .deleteFrom('message_reactions')
      .where('message_id', '=', messageId)
      .where('emoji', '=', emoji)
      .where('user_id', '=', userId)
      .execute();
  }

  async distinctEmojiCount(messageId: string): Promise<number> {
    const row = await this.db
      .selectFrom('message_reactions')
      .select((eb) => eb.fn.count<number>('emoji').distinct().as('n'))
      .where('message_id', '=', messageId)
      .executeTakeFirst();
    return Number(row?.n ?? 0);
  }

  async reactionsOf(messageIds: string[]): Promise<Map<string, ReactionMap>> {
    const maps = new Map<string, ReactionMap>();
    if (messageIds.length === 0) return maps;
    const rows = await this.db
      .selectFrom('message_reactions')
      .select(['message_id', 'emoji', 'user_id'])
      .where('message_id', 'in', messageIds)
      .orderBy('created_at')
      .orderBy('user_id')
      .execute();
    for (const row of rows) {
      const map = maps.get(row.message_id) ?? {};
      (map[row.emoji] ??= []).push(row.user_id);
      maps.set(row.message_id, map);
    }
    return maps;
  }

  // ---- pins ----

  /**
   * Pins the message unless the channel already holds `limit` pins; answers false at the limit.
   * The count and the pin are one statement, so two pins racing for the last place cannot both win.
   */
  async pin(messageId: string, channelId: string, userId: string, limit: number): Promise<boolean> {
    return this.db.transaction().execute(async (trx) => {
      // Take the channel's counter row first: pins of one channel then take turns on PostgreSQL too.
      await trx
        .updateTable('channel_message_counters')
        .set({ last_seq: sql<number>`last_seq` })
        .where('channel_id', '=', channelId)
        .execute();
      const row = await trx
        .selectFrom('messages')
        .select((eb) => eb.fn.countAll<number>().as('n'))
        .where('channel_id', '=', channelId)
        .where('pinned_at', 'is not', null)
        .where('id', '!=', messageId)
        .executeTakeFirst();
      if (Number(row?.n ?? 0) >= limit) return false;
      await trx
        .updateTable('messages')
        .set({ pinned_at: new Date().toISOString(), pinned_by_id: userId })
        .where('id', '=', messageId)
        .where('pinned_at', 'is', null)
        .execute();
      return true;
    });
  }

  async unpin(messageId: string): Promise<void> {
    await this.db
      .updateTable('messages')
      .set({ pinned_at: null, pinned_by_id: null })
      .where('id', '=', messageId)
      .execute();
  }

  /** Pinned messages, most recently pinned first. */
  pinned(channelId: string): Promise<MessageRow[]> {
    return this.db
      .selectFrom('messages')
      .selectAll()
      .where('channel_id', '=', channelId)
      .where('pinned_at', 'is not', null)
      .orderBy('pinned_at', 'desc')
      .orderBy('seq', 'desc')
      .execute();
  }

  // ---- slow mode ----

  async slowModeSeconds(channelId: string): Promise<number> {
    const row = await this.db
      .selectFrom('channel_slow_mode')
      .select('seconds')
      .where('channel_id', '=', channelId)
      .executeTakeFirst();
    return row?.seconds ?? 0;
  }

  async setSlowMode(channelId: string, seconds: number): Promise<void> {
    if (seconds === 0) {
      await this.db.deleteFrom('channel_slow_mode').where('channel_id', '=', channelId).execute();
      return;
    }
    const updatedAt = new Date().toISOString();
    await this.db
      .insertInto('channel_slow_mode')
      .values({ channel_id: channelId, seconds, updated_at: updatedAt })
      .onConflict((oc) => oc.column('channel_id').doUpdateSet({ seconds, updated_at: updatedAt }))
      .execute();
  }

  // ---- whole records ----

  /** The rows as `Message` records, with authors, reactions and quoted messages, in the rows' order. */
  async toMessages(rows: MessageRow[]): Promise<Message[]> {
    if (rows.length === 0) return [];
    const replyIds = [...new Set(rows.map((r) => r.reply_to_id).filter((v): v is string => v !== null))];
    const [authors, reactions, replies] = await Promise.all([
      this.authorsOf(rows.map((r) => r.user_id)),
      this.reactionsOf(rows.map((r) => r.id)),
      this.repliesOf(replyIds),
    ]);
    return rows.map((row) =>
      toMessage(row, {
        author: authors.get(row.user_id),
        reactions: reactions.get(row.id),
        replyTo: row.reply_to_id ? replies.get(row.reply_to_id) : undefined,
      }),
    );
  }

  async toMessageOf(row: MessageRow): Promise<Message> {
    const [message] = await this.toMessages([row]);
    return message!;
  }

  private async authorsOf(userIds: string[]): Promise<Map<string, AuthorRow>> {
    const ids = [...new Set(userIds)];
    const rows = await this.db
      .selectFrom('users')
      .select(['id', 'username', 'display_name', 'avatar_url'])
      .where('id', 'in', ids)
      .execute();
    return new Map(rows.map((r) => [r.id, r]));
  }

  private async repliesOf(messageIds: string[]): Promise<Map<string, MessageReply>> {
    if (messageIds.length === 0) return new Map();
    const rows = await this.db
      .selectFrom('messages')
      .innerJoin('users', 'users.id', 'messages.user_id')
      .select([
        'messages.id',
        'messages.content',
        'messages.type',
        'users.id as user_id',
        'users.username',
        'users.display_name',
      ])
      .where('messages.id', 'in', messageIds)
      .execute();
    return new Map(
      rows.map((r) => [
        r.id,
        {
          id: r.id,
          content: r.content,
          type: messageTypeOf(r.type),
          user: { id: r.user_id, username: r.username, displayName: r.display_name },
        },
      ]),
    );
  }
}
