import crypto from 'node:crypto';
import { OTP_RESEND_COOLDOWN_SECONDS, type CodePurpose } from '@kavrim/contract';
import type { Db } from '../storage/database.js';
import { apiError } from '../errors/catalogue.js';
import { hashToken, randomToken } from './tokenHash.js';
import { newId } from '../shared/ids.js';

export const CODE_TTL_SECONDS = 10 * 60;
export const MAX_CODE_ATTEMPTS = 5;
const VERIFICATION_TTL_SECONDS = 15 * 60;

export interface CodeTimes {
  codeTtlSeconds: number;
  cooldownSeconds: number;
}

/**
 * Six-digit e-mail codes. Only a keyed hash is stored (a million codes are too few for a plain
 * hash); a code expires, allows a few wrong tries, and a new one waits out the resend cooldown.
 * A correct code is exchanged for a single-use verification token.
 */
export class OneTimeCodes {
  constructor(
    private readonly db: Db,
    private readonly key: Uint8Array,
    private readonly times: CodeTimes = {
      codeTtlSeconds: CODE_TTL_SECONDS,
      cooldownSeconds: OTP_RESEND_COOLDOWN_SECONDS,
    },
  ) {}

  /** Issues a new code, replacing any earlier one for the same address and purpose. */
  async issue(email: string, type: CodePurpose): Promise<string> {
    const address = email.toLowerCase();
    const now = Date.now();
    const latest = await this.db
      .selectFrom('one_time_codes')
      .select('created_at')
      .where('email', '=', address)
      .where('type', '=', type)
      .orderBy('created_at', 'desc')
      .executeTakeFirst();
    if (latest) {
      const waited = (now - Date.parse(latest.created_at)) / 1000;
      if (waited < this.times.cooldownSeconds) {
        throw apiError('OTP_COOLDOWN', {
          current: Math.ceil(this.times.cooldownSeconds - waited),
          max: this.times.cooldownSeconds,
        });
      }
    }
    const code = crypto.randomInt(0, 1_000_000).toString().padStart(6, '0');
    await this.db.transaction().execute(async (trx) => {
      await trx.deleteFrom('one_time_codes').where('email', '=', address).where('type', '=', type).execute();
      await trx
        .insertInto('one_time_codes')
        .values({
          id: newId(),
          email: address,
          type,
          code_hash: this.hashCode(address, type, code),
          created_at: new Date(now).toISOString(),
          expires_at: new Date(now + this.times.codeTtlSeconds * 1000).toISOString(),
          used_at: null,
        })
        .execute();
    });
    return code;
  }

  /** Checks a code; on success it is used up and a verification token is returned. */
  async verify(email: string, type: CodePurpose, code: string): Promise<string> {
    const address = email.toLowerCase();
    const row = await this.db
      .selectFrom('one_time_codes')
      .selectAll()
      .where('email', '=', address)
      .where('type', '=', type)
      .where('used_at', 'is', null)
      .orderBy('created_at', 'desc')
      .executeTakeFirst();
    if (!row) throw apiError('OTP_INVALID');
    if (Date.parse(row.expires_at) <= Date.now()) throw apiError('OTP_EXPIRED');
    if (row.attempts >= MAX_CODE_ATTEMPTS) throw apiError('OTP_TOO_MANY_ATTEMPTS', { max: MAX_CODE_ATTEMPTS });
    const expected = Buffer.from(row.code_hash);
    const actual = Buffer.from(this.hashCode(address, type, code));
    if (expected.length !== actual.length || !crypto.timingSafeEqual(expected, actual)) {
      const attempts = row.attempts + 1;
      await this.db.updateTable('one_time_codes').set({ attempts }).where('id', '=', row.id).execute();
      if (attempts >= MAX_CODE_ATTEMPTS) {
        throw apiError('OTP_TOO_MANY_ATTEMPTS', { current: attempts, max: MAX_CODE_ATTEMPTS });
      }
      throw apiError('OTP_INVALID', { current: attempts, max: MAX_CODE_ATTEMPTS });
    }
    const token = randomToken();
    await this.db.transaction().execute(async (trx) => {
      await trx
        .updateTable('one_time_codes')
        .set({ used_at: new Date().toISOString() })
        .where('id', '=', row.id)
        .execute();
      await trx
        .insertInto('verification_tokens')
        .values({
          token_hash: hashToken(token),
          email: address,
          type,
          expires_at: new Date(Date.now() + VERIFICATION_TTL_SECONDS * 1000).toISOString(),
          used_at: null,
        })
        .execute();
    });
    return token;
  }

  /** Fails unless the verification token is good for this address and purpose; uses nothing up. */
  async checkVerification(email: string, type: CodePurpose, token: string): Promise<void> {
    const row = await this.db
      .selectFrom('verification_tokens')
      .select('token_hash')
      .where('token_hash', '=', hashToken(token))
      .where('email', '=', email.toLowerCase())
      .where('type', '=', type)
      .where('used_at', 'is', null)
      .where('expires_at', '>', new Date().toISOString())
      .executeTakeFirst();
    if (!row) throw apiError('VERIFICATION_INVALID');
  }

  /** Uses up a verification token for this address and purpose, or fails. */
  async consumeVerification(email: string, type: CodePurpose, token: string): Promise<void> {
    const result = await this.db
      .updateTable('verification_tokens')
      .set({ used_at: new Date().toISOString() })
      .where('token_hash', '=', hashToken(token))
      .where('email', '=', email.toLowerCase())
      .where('type', '=', type)
      .where('used_at', 'is', null)
      .where('expires_at', '>', new Date().toISOString())
      .executeTakeFirst();
    if (Number(result.numUpdatedRows) === 0) throw apiError('VERIFICATION_INVALID');
  }

  /** Checks and uses up a code directly, for flows that need no token in between (password change). */
  async consumeCode(email: string, type: CodePurpose, code: string): Promise<void> {
    const token = await this.verify(email, type, code);
    await this.consumeVerification(email, type, token);
  }

  private hashCode(email: string, type: CodePurpose, code: string): string {
    return crypto.createHmac('sha256', this.key).update(`${type}:${email}:${code}`).digest('base64url');
  }
}
