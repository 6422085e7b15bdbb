import type { Selectable } from 'kysely';
import type { BoardPost, BoardPostType } from '@kavrim/contract';
import type { Db } from '../storage/database.js';
import type { BoardPostsTable } from '../storage/schema.js';
import { dialectOf } from '../storage/dialect.js';
import { newId } from '../shared/ids.js';
import { toAuthor, type AuthorRow } from '../messaging/records.js';
import { checklistOf, pollOptionsOf } from './schemas.js';

export type BoardPostRow = Selectable<BoardPostsTable>;

export interface NewBoardPost {
  channelId: string;
  userId: string;
  type: BoardPostType;
  title: string | null;
  content: string;
  color: string | null;
}

export type BoardPostChanges = Partial<Pick<BoardPostRow, 'title' | 'content' | 'color'>>;

/** Every query of the board posts and poll votes tables. */
export class BoardRepository {
  constructor(private readonly db: Db) {}

  /** A channel's posts, oldest first (the card shows the first). */
  list(channelId: string): Promise<BoardPostRow[]> {
    return this.db
      .selectFrom('board_posts')
      .selectAll()
      .where('channel_id', '=', channelId)
      .orderBy('created_at')
      .orderBy('id')
      .execute();
  }

  find(postId: string): Promise<BoardPostRow | undefined> {
    return this.db.selectFrom('board_posts').selectAll().where('id', '=', postId).executeTakeFirst();
  }

  async insert(input: NewBoardPost): Promise<BoardPostRow> {
    const row: BoardPostRow = {
      id: newId(),
      channel_id: input.channelId,
      user_id: input.userId,
      type: input.type,
      title: input.title,
      content: input.content,
      color: input.color,
      created_at: new Date().toISOString(),
      updated_at: null,
    };
    await this.db.insertInto('board_posts').values(row).execute();
    return row;
  }

  /**
   * Applies an edit. A poll left with fewer options loses the votes for the options that are gone,
   * in the same transaction, so no count ever names an option that no longer exists.
   */
  async update(post: BoardPostRow, changes: BoardPostChanges): Promise<void> {
    await this.db.transaction().execute(async (trx) => {
      await trx
        .updateTable('board_posts')
        .set({ ...changes, updated_at: new Date().toISOString() })
        .where('id', '=', post.id)
        .execute();
      if (post.type === 'POLL' && changes.content !== undefined) {
        await trx
          .deleteFrom('board_poll_votes')
          .where('post_id', '=', post.id)
          .where('option_idx', '>=', pollOptionsOf(changes.content).length)
          .execute();
      }
    });
  }

  async delete(postId: string): Promise<void> {
    await this.db.deleteFrom('board_posts').where('id', '=', postId).execute();
  }

  /**
   * The user's vote: one statement that inserts the row or moves it to the new option, so two
   * votes of one user arriving at once leave one row, never two.
   */
  async vote(postId: string, userId: string, optionIdx: number): Promise<void> {
    const votedAt = new Date().toISOString();
    await this.db
      .insertInto('board_poll_votes')
      .values({ post_id: postId, user_id: userId, option_idx: optionIdx, voted_at: votedAt })
      .onConflict((oc) => oc.columns(['post_id', 'user_id']).doUpdateSet({ option_idx: optionIdx, voted_at: votedAt }))
      .execute();
  }

  /**
   * Flips one checklist item; false when the post has no such item. The read and the write are one
   * transaction holding the post's row (PostgreSQL locks it; SQLite has one writer), so two ticks of
   * different items at once both land.
   */
  async toggleItem(postId: string, itemIdx: number): Promise<boolean> {
    return this.db.transaction().execute(async (trx) => {
      let query = trx.selectFrom('board_posts').select('content').where('id', '=', postId);
      if (dialectOf(trx) === 'postgres') query = query.forUpdate();
      const row = await query.executeTakeFirst();
      if (!row) return false;
      const items = checklistOf(row.content);
      const item = items[itemIdx];
      if (!item) return false;
      item.checked = !item.checked;
      await trx
        .updateTable('board_posts')
        .set({ content: JSON.stringify(items) })
        .where('id', '=', postId)
        .execute();
      return true;
    });
  }

  // ---- whole records ----

  /**
   * The rows as `BoardPost` records with authors and vote counts, in the rows' order; `_myVote` is
   * filled for `viewerId` and left out when there is no viewer (realtime events reach everyone).
   */
  async toPosts(rows: BoardPostRow[], viewerId: string | null): Promise<BoardPost[]> {
    if (rows.length === 0) return [];
    const polls = rows.filter((r) => r.type === 'POLL').map((r) => r.id);
    const [authors, counts, mine] = await Promise.all([
      this.authorsOf(rows.map((r) => r.user_id)),
      this.voteCounts(polls),
      viewerId ? this.votesOf(polls, viewerId) : Promise.resolve(new Map<string, number>()),
    ]);
    return rows.map((row) => {
      const post: BoardPost = {
        id: row.id,
        channelId: row.channel_id,
        type: row.type as BoardPostType,
        title: row.title,
        content: row.content,
        color: row.color,
        userId: row.user_id,
        createdAt: row.created_at,
        updatedAt: row.updated_at,
        _voteCount: row.type === 'POLL' ? countsFor(row.content, counts.get(row.id)) : {},
      };
      const author = authors.get(row.user_id);
      if (author) post.user = toAuthor(author);
      if (viewerId) post._myVote = mine.get(row.id) ?? null;
      return post;
    });
  }

  async toPost(row: BoardPostRow, viewerId: string | null): Promise<BoardPost> {
    const [post] = await this.toPosts([row], viewerId);
    return post!;
  }

  private async voteCounts(postIds: string[]): Promise<Map<string, Map<number, number>>> {
    const counts = new Map<string, Map<number, number>>();
    if (postIds.length === 0) return counts;
    const rows = await this.db
      .selectFrom('board_poll_votes')
      .select((eb) => ['post_id', 'option_idx', eb.fn.countAll<number>().as('n')])
      .where('post_id', 'in', postIds)
      .groupBy(['post_id', 'option_idx'])
      .execute();
    for (const row of rows) {
      const perOption = counts.get(row.post_id) ?? new Map<number, number>();
      perOption.set(Number(row.option_idx), Number(row.n));
      counts.set(row.post_id, perOption);
    }
    return counts;
  }

  private async votesOf(postIds: string[], userId: string): Promise<Map<string, number>> {
    if (postIds.length === 0) return new Map();
    const rows = await this.db
      .selectFrom('board_poll_votes')
      .select(['post_id', 'option_idx'])
      .where('post_id', 'in', postIds)
      .where('user_id', '=', userId)
      .execute();
    return new Map(rows.map((r) => [r.post_id, Number(r.option_idx)]));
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

/** Every option of the poll with its count (0 without votes). */
function countsFor(content: string, perOption: Map<number, number> | undefined): Record<string, number> {
  const counts: Record<string, number> = {};
  pollOptionsOf(content).forEach((_, i) => {
    counts[String(i)] = perOption?.get(i) ?? 0;
  });
  return counts;
}
