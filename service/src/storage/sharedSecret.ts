import crypto from 'node:crypto';
import type { Db } from './database.js';

const TOKEN_SECRET_KEY = 'token_secret';

/**
 * The token signing secret of an installation whose processes share one database and nothing
 * else: the first process to start generates it into `meta`, every later one reads that value,
 * so a token signed by one process is good on all of them.
 */
export async function sharedTokenSecret(db: Db): Promise<string> {
  const fresh = crypto.randomBytes(48).toString('base64url');
  await db
    .insertInto('meta')
    .values({ key: TOKEN_SECRET_KEY, value: fresh })
    .onConflict((oc) => oc.column('key').doNothing())
    .execute();
  const row = await db.selectFrom('meta').select('value').where('key', '=', TOKEN_SECRET_KEY).executeTakeFirstOrThrow();
  return row.value;
}
