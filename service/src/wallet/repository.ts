import { sql } from 'kysely';
import type { Db } from '../storage/database.js';
import { newId } from '../shared/ids.js';
import { apiError } from '../errors/catalogue.js';
import './errors.js';

/** Why a balance changed, as the ledger records it. */
export type LedgerReason = 'STICKER_PACK_PURCHASE' | 'GRANT';

/**
 * Neon balances and their append-only ledger. Every change is one conditional update of the
 * balance row plus one ledger row, in the caller's transaction: a debit that would take the
 * balance below zero matches no row and fails, so concurrent spends can never overdraw.
 */
export class WalletRepository {
  constructor(private readonly db: Db) {}

  async balanceOf(userId: string): Promise<number> {
    const row = await this.db
      .selectFrom('neon_balances')
      .select('balance')
      .where('user_id', '=', userId)
      .executeTakeFirst();
    return Number(row?.balance ?? 0);
  }

  /** Adds Neon (a purchase of Neon, a monthly grant, the demo world); answers the new balance. */
  async credit(
    trx: Db,
    userId: string,
    amount: number,
    reason: LedgerReason,
    reference: string | null,
  ): Promise<number> {
    if (!Number.isInteger(amount) || amount <= 0) throw new Error('A credit is a whole number above 0');
    const now = new Date().toISOString();
    const row = await trx
      .insertInto('neon_balances')
      .values({ user_id: userId, balance: amount, updated_at: now })
      .onConflict((oc) =>
        oc.column('user_id').doUpdateSet({ balance: sql<number>`neon_balances.balance + ${amount}`, updated_at: now }),
      )
      .returning('balance')
      .executeTakeFirstOrThrow();
    const balance = Number(row.balance);
    await this.record(trx, userId, amount, balance, reason, reference, now);
    return balance;
  }

  /** Takes Neon, or throws "INSUFFICIENT_NEON" and changes nothing; answers the new balance. */
  async debit(
    trx: Db,
    userId: string,
    amount: number,
    reason: LedgerReason,
    reference: string | null,
  ): Promise<number> {
    if (!Number.isInteger(amount) || amount < 0) throw new Error('A debit is a whole number of at least 0');
    const now = new Date().toISOString();
    const row = await trx
      .updateTable('neon_balances')
      .set({ balance: sql<number>`balance - ${amount}`, updated_at: now })
      .where('user_id', '=', userId)
      .where('balance', '>=', amount)
      .returning('balance')
      .executeTakeFirst();
    if (!row) {
      if (amount === 0) return this.balanceOf(userId);
      throw apiError('INSUFFICIENT_NEON');
    }
    const balance = Number(row.balance);
    await this.record(trx, userId, -amount, balance, reason, reference, now);
    return balance;
  }

  private async record(
    trx: Db,
    userId: string,
    amount: number,
    balanceAfter: number,
    reason: LedgerReason,
    reference: string | null,
    createdAt: string,
  ): Promise<void> {
    await trx
      .insertInto('neon_ledger')
      .values({
        id: newId(),
        user_id: userId,
        amount,
        balance_after: balanceAfter,
        reason,
        reference,
        created_at: createdAt,
      })
      .execute();
  }
}
