import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import type { Db } from '../storage/database.js';
import { hashPassword } from '../auth/passwords.js';
import { newId } from '../shared/ids.js';
import { newUserRow } from '../auth/users.js';
import { DEMO_SERVERS } from './demoServers.js';
import { insertDemoServer } from './insertDemoServer.js';
import { seedDemoMessages } from './demoMessages.js';

export interface DemoCredentials {
  email: string;
  password: string;
}

export interface SeedResult {
  /** False when the data folder already held users: nothing was written. */
  seeded: boolean;
  credentials: DemoCredentials | null;
}

const DEMO_PEOPLE = [
  { username: 'demo', displayName: 'Demo', email: 'demo@kavrim.local' },
  { username: 'ayse', displayName: 'Ayşe', email: 'ayse@kavrim.local' },
  { username: 'mert', displayName: 'Mert', email: 'mert@kavrim.local' },
  { username: 'zeynep', displayName: 'Zeynep', email: 'zeynep@kavrim.local' },
  { username: 'can', displayName: 'Can', email: 'can@kavrim.local' },
] as const;

/**
 * Fills an empty data folder with a small world to look around in: five people in two servers with
 * categories and a varied dashboard (see `demoServers.ts`). Runs only while no user exists, so it
 * never touches real data. The password is the given one or a fresh random one; it is written, readable by the owner only, to
 * `demo-credentials.txt` in the data folder so that it can be looked up again.
 */
export async function seedDemoWorld(db: Db, dataDir: string, password?: string): Promise<SeedResult> {
  const existing = await db.selectFrom('users').select('id').limit(1).executeTakeFirst();
  if (existing) return { seeded: false, credentials: readCredentials(dataDir) };

  const secret = password || crypto.randomBytes(9).toString('base64url');
  const passwordHash = await hashPassword(secret);
  const now = new Date().toISOString();
  const userIds = DEMO_PEOPLE.map(() => newId());

  await db.transaction().execute(async (trx) => {
    await trx
      .insertInto('users')
      .values(
        DEMO_PEOPLE.map((person, i) =>
          newUserRow(
            {
              id: userIds[i]!,
              email: person.email,
              username: person.username,
              display_name: person.displayName,
              password_hash: passwordHash,
              needs_setup: 0,
            },
            now,
          ),
        ),
      )
      .execute();
    // One millisecond apart, so that every member's server list has the order written here.
    for (const [i, server] of DEMO_SERVERS.entries()) {
      await insertDemoServer(trx, server, userIds, new Date(Date.parse(now) + i).toISOString());
    }
  });
  await seedDemoMessages(db, userIds);

  const credentials = { email: DEMO_PEOPLE[0].email, password: secret };
  fs.writeFileSync(credentialsFile(dataDir), `${credentials.email}\n${credentials.password}\n`, { mode: 0o600 });
  return { seeded: true, credentials };
}

function credentialsFile(dataDir: string): string {
  return path.join(dataDir, 'demo-credentials.txt');
}

function readCredentials(dataDir: string): DemoCredentials | null {
  try {
    const [email, password] = fs.readFileSync(credentialsFile(dataDir), 'utf8').split('\n');
    return email && password ? { email, password } : null;
  } catch {
    return null;
  }
}
