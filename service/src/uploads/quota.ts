import type { Db } from '../storage/database.js';
import { dialectOf } from '../storage/dialect.js';
import { apiError } from '../errors/catalogue.js';
import { insertUpload, type UploadRecord } from './repository.js';
import './errors.js';

/** The window of the daily upload limit: the last 24 hours, rolling. */
const DAY_MS = 24 * 60 * 60 * 1000;

async function bytesSince(db: Db, userId: string, since: string): Promise<number> {
  const row = await db
    .selectFrom('uploads')
    .select((eb) => eb.fn.sum<number | string | null>('size').as('total'))
    .where('user_id', '=', userId)
    .where('created_at', '>', since)
    .executeTakeFirst();
  return Number(row?.total ?? 0);
}

function dailyLimitExceeded(limitBytes: number) {
  return apiError('DAILY_LIMIT_EXCEEDED', { dailyLimit: limitBytes, max: limitBytes });
}

/** Refuses before any byte is written when the user has used up the day's bytes. */
export async function ensureQuotaLeft(db: Db, userId: string, limitBytes: number): Promise<void> {
  const since = new Date(Date.now() - DAY_MS).toISOString();
  if ((await bytesSince(db, userId, since)) >= limitBytes) throw dailyLimitExceeded(limitBytes);
}

/**
 * Records an upload only when it fits in the day's bytes, else throws "DAILY_LIMIT_EXCEEDED". The
 * count and the insert share one transaction, and on PostgreSQL the user's row is locked first, so
 * two uploads of one user finishing together (on any process) cannot both slip under the limit.
 */
export async function recordWithinQuota(db: Db, upload: UploadRecord, limitBytes: number): Promise<void> {
  await db.transaction().execute(async (trx) => {
    if (dialectOf(trx) === 'postgres') {
      await trx.selectFrom('users').select('id').where('id', '=', upload.userId).forUpdate().execute();
    }
    const since = new Date(Date.parse(upload.createdAt) - DAY_MS).toISOString();
    if ((await bytesSince(trx, upload.userId, since)) + upload.size > limitBytes) throw dailyLimitExceeded(limitBytes);
    await insertUpload(trx, upload);
  });
}
