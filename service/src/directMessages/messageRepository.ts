import { sql, type Selectable } from 'kysely';
import type { Attachment, Message, ReactionMap } from '@kavrim/contract';
import type { Db } from '../storage/database.js';
import type { DmMessagesTable } from '../storage/schema.js';
import { newId } from '../shared/ids.js';
import { toMessage, type AuthorRow } from '../messaging/records.js';

export type DmMessageRow = Selectable<DmMessagesTable>;

export interface DmPageRows {
  rows: DmMessageRow[];
  hasMore: boolean;
}

export interface NewDmMessage {
  dmChannelId: string;
  userId: string;
  content: string;
  attachments: Attachment[];
}

/**
 * Conversation messages. Same record, same order rule as channel messages: `seq` comes from the
 * conversation's `last_seq`, bumped in the send's own transaction, so pages never skip or repeat a
 * message however many arrive meanwhile.
 */
export class DmMessageRepository {
  constructor(private readonly db: Db) {}

  /** Stores a message and moves the sender's read marker past it (one's own words are read). */
  async insert(input: NewDmMessage): Promise<DmMessageRow> {
    const now = new Date().toISOString();
    return this.db.transaction().execute(async (trx) => {
      const counter = await trx
        .updateTable('dm_channels')
        .set({ last_seq: sql<number>`last_seq + 1`, updated_at: now })
        .where('id', '=', input.dmChannelId)
        .returning('last_seq')
        .executeTakeFirstOrThrow();
      const row: DmMessageRow = {
        id: newId(),
        dm_channel_id: input.dmChannelId,
        seq: Number(counter.last_seq),
        user_id: input.userId,
        content: input.content,
        type: null,
        attachments: JSON.stringify(input.attachments),
        reply_to_id: null,
        edited_at: null,
        created_at: now,
      };
      await trx.insertInto('dm_messages').values(row).execute();
      await trx
        .updateTable('dm_channel_members')
        .set({ last_read_seq: row.seq })
        .where('dm_channel_id', '=', input.dmChannelId)
        .where('user_id', '=', input.userId)
        .execute();
      return row;
    });
  }

  find(messageId: string): Promise<DmMessageRow | undefined> {
    return this.db.selectFrom('dm_messages').selectAll().where('id', '=', messageId).executeTakeFirst();
  }

  /** Newest first, strictly older than `beforeSeq` when given. */
  async olderPage(dmChannelId: string, limit: number, beforeSeq: number | null): Promise<DmPageRows> {
    let query = this.db.selectFrom('dm_messages').selectAll().where('dm_channel_id', '=', dmChannelId);
    if (beforeSeq !== null) query = query.where('seq', '<', beforeSeq);
    const rows = await query
      .orderBy('seq', 'desc')
      .limit(limit + 1)
      .execute();
    return { rows: rows.slice(0, limit), hasMore: rows.length > limit };
  }

  /** Oldest first, strictly newer than `afterSeq`. */
  async newerPage(dmChannelId: string, limit: number, afterSeq: number): Promise<DmPageRows> {
    const rows = await this.db
      .selectFrom('dm_messages')
      .selectAll()
      .where('dm_channel_id', '=', dmChannelId)
      .where('seq', '>', afterSeq)
      .orderBy('seq', 'asc')
      .limit(limit + 1)
      .execute();
    return { rows: rows.slice(0, limit), hasMore: rows.length > limit };
  }

  /** The newest message of each conversation that has one. */
  async lastOf(dmChannelIds: readonly string[]): Promise<DmMessageRow[]> {
    if (dmChannelIds.length === 0) return [];
    const newest = this.db
      .selectFrom('dm_messages')
      .select(['dm_channel_id', (eb) => eb.fn.max('seq').as('max_seq')])
      .where('dm_channel_id', 'in', [...dmChannelIds])
      .groupBy('dm_channel_id')
      .as('newest');
    return this.db
      .selectFrom('dm_messages as m')
      .innerJoin(newest, (join) =>
        join.onRef('newest.dm_channel_id', '=', 'm.dm_channel_id').onRef('newest.max_seq', '=', 'm.seq'),
      )
      .selectAll('m')
      .execute();
  }

  async updateContent(messageId: string, content: string): Promise<void> {
    await this.db
      .updateTable('dm_messages')
      .set({ content, edited_at: new Date().toISOString() })
      .where('id', '=', messageId)
      .execute();
  }

  async delete(messageId: string): Promise<void> {
    await this.db.deleteFrom('dm_messages').where('id', '=', messageId).execute();
  }

  async addReaction(messageId: string, emoji: string, userId: string): Promise<void> {
    await this.db
      .insertInto('dm_message_reactions')
      .values({ message_id: messageId, emoji, user_id: userId, created_at: new Date().toISOString() })
      .onConflict((oc) => oc.columns(['message_id', 'emoji', 'user_id']).doNothing())
      .execute();
  }

  async removeReaction(messageId: string, emoji: string, userId: string): Promise<void> {
    await this.db
      .deleteFrom('dm_message_reactions')
      .where('message_id', '=', messageId)
      .where('emoji', '=', emoji)
      .where('user_id', '=', userId)
      .execute();
  }

  async reactionsOf(messageIds: readonly string[]): Promise<Map<string, ReactionMap>> {
    const maps = new Map<string, ReactionMap>();
    if (messageIds.length === 0) return maps;
    const rows = await this.db
      .selectFrom('dm_message_reactions')
      .select(['message_id', 'emoji', 'user_id'])
      .where('message_id', 'in', [...messageIds])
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

  /** The rows as `Message` records (the conversation id as `channelId`), in the rows' order. */
  async toMessages(rows: readonly DmMessageRow[]): Promise<Message[]> {
    if (rows.length === 0) return [];
    const [authors, reactions] = await Promise.all([
      this.authorsOf(rows.map((r) => r.user_id)),
      this.reactionsOf(rows.map((r) => r.id)),
    ]);
    return rows.map((row) =>
      toMessage(
        { ...row, channel_id: row.dm_channel_id, pinned_at: null, pinned_by_id: null },
        { author: authors.get(row.user_id), reactions: reactions.get(row.id), replyTo: undefined },
      ),
    );
  }

  async toMessageOf(row: DmMessageRow): Promise<Message> {
    const [message] = await this.toMessages([row]);
    return message!;
  }

  private async authorsOf(userIds: string[]): Promise<Map<string, AuthorRow>> {
    const rows = await this.db
      .selectFrom('users')
      .select(['id', 'username', 'display_name', 'avatar_url'])
      .where('id', 'in', [...new Set(userIds)])
      .execute();
    return new Map(rows.map((r) => [r.id, r]));
  }
}
