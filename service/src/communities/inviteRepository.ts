import type { Db } from '../storage/database.js';
import { newId } from '../shared/ids.js';
import { apiError } from '../errors/catalogue.js';
import type { InviteRow, ServerRow } from './records.js';
import { inviteRefusal, newInviteCode } from './inviteRules.js';
import './errors.js';

/** What a code opens: a created invite (with its limits) or a server's standing code (no limits). */
export type ResolvedInvite =
  { kind: 'created'; invite: InviteRow; server: ServerRow } | { kind: 'standing'; code: string; server: ServerRow };

type Queryable = Pick<Db, 'selectFrom'>;

/** A code used by no invite and no server yet. */
export async function freshInviteCode(db: Queryable): Promise<string> {
  for (let attempt = 0; attempt < 8; attempt += 1) {
    const code = newInviteCode();
    const [invite, server] = await Promise.all([
      db.selectFrom('invites').select('id').where('code', '=', code).executeTakeFirst(),
      db.selectFrom('servers').select('id').where('invite_code', '=', code).executeTakeFirst(),
    ]);
    if (!invite && !server) return code;
  }
  throw new Error('No free invite code after 8 attempts');
}

export class InviteRepository {
  constructor(private readonly db: Db) {}

  async create(input: {
    serverId: string;
    createdById: string;
    maxUses: number | null;
    expiresAt: string | null;
  }): Promise<InviteRow> {
    const row: InviteRow = {
      id: newId(),
      code: await freshInviteCode(this.db),
      server_id: input.serverId,
      created_by_id: input.createdById,
      max_uses: input.maxUses,
      uses: 0,
      expires_at: input.expiresAt,
      created_at: new Date().toISOString(),
    };
    await this.db.insertInto('invites').values(row).execute();
    return row;
  }

  listForServer(serverId: string): Promise<InviteRow[]> {
    return this.db
      .selectFrom('invites')
      .selectAll()
      .where('server_id', '=', serverId)
      .orderBy('created_at')
      .orderBy('id')
      .execute();
  }

  find(serverId: string, inviteId: string): Promise<InviteRow | undefined> {
    return this.db
      .selectFrom('invites')
      .selectAll()
      .where('server_id', '=', serverId)
      .where('id', '=', inviteId)
      .executeTakeFirst();
  }

  async delete(inviteId: string): Promise<void> {
    await this.db.deleteFrom('invites').where('id', '=', inviteId).execute();
  }

  /** The invite or standing code `code` names (codes are matched exactly), or undefined. */
  async resolve(code: string): Promise<ResolvedInvite | undefined> {
    const invite = await this.db.selectFrom('invites').selectAll().where('code', '=', code).executeTakeFirst();
    if (invite) {
      const server = await this.db
        .selectFrom('servers')
        .selectAll()
        .where('id', '=', invite.server_id)
        .executeTakeFirstOrThrow();
      return { kind: 'created', invite, server };
    }
    const server = await this.db.selectFrom('servers').selectAll().where('invite_code', '=', code).executeTakeFirst();
    return server ? { kind: 'standing', code, server } : undefined;
  }

  /**
   * Joins `userId` to the server `code` opens, all in one transaction: the ban and membership
   * checks, one use of the invite, the member row and the member count. The use is taken with a
   * conditional update (`uses < max_uses`), so of two users racing for the last use exactly one
   * gets it, and a refused join rolls the use back. Answers the server's id.
   */
  async join(code: string, userId: string, now: Date): Promise<string> {
    return this.db.transaction().execute(async (trx) => {
      const repo = new InviteRepository(trx);
      const resolved = await repo.resolve(code);
      if (!resolved) throw apiError('INVITE_NOT_FOUND');
      const serverId = resolved.server.id;

      const banned = await trx
        .selectFrom('server_bans')
        .select('user_id')
        .where('server_id', '=', serverId)
        .where('user_id', '=', userId)
        .executeTakeFirst();
      if (banned) throw apiError('BANNED');
      const member = await trx
        .selectFrom('server_members')
        .select('id')
        .where('server_id', '=', serverId)
        .where('user_id', '=', userId)
        .executeTakeFirst();
      if (member) throw apiError('ALREADY_MEMBER');

      if (resolved.kind === 'created') {
        const { invite } = resolved;
        const refusal = inviteRefusal(limitsOf(invite), now);
        if (refusal) throw apiError(refusal);
        const taken = await trx
          .updateTable('invites')
          .set((eb) => ({ uses: eb('uses', '+', 1) }))
          .where('id', '=', invite.id)
          .where((eb) => eb.or([eb('max_uses', 'is', null), eb('uses', '<', eb.ref('max_uses'))]))
          .executeTakeFirst();
        if (Number(taken.numUpdatedRows) !== 1) throw apiError('INVITE_MAX_USES');
      }

      const inserted = await trx
        .insertInto('server_members')
        .values({ id: newId(), server_id: serverId, user_id: userId, nickname: null, joined_at: now.toISOString() })
        .onConflict((oc) => oc.columns(['server_id', 'user_id']).doNothing())
        .executeTakeFirst();
      if (Number(inserted.numInsertedOrUpdatedRows ?? 0) !== 1) throw apiError('ALREADY_MEMBER');
      await trx
        .updateTable('servers')
        .set((eb) => ({ member_count: eb('member_count', '+', 1) }))
        .where('id', '=', serverId)
        .execute();
      return serverId;
    });
  }
}

export function limitsOf(invite: InviteRow): { expiresAt: string | null; maxUses: number | null; uses: number } {
  return { expiresAt: invite.expires_at, maxUses: invite.max_uses, uses: invite.uses };
}
