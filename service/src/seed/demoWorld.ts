import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import type { Db } from '../storage/database.js';
import { hashPassword } from '../auth/passwords.js';
import { newId } from '../shared/ids.js';
import { newUserRow } from '../auth/users.js';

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
] as const;

const DEMO_CHANNELS = [
  { name: 'genel', type: 'TEXT' },
  { name: 'duyurular', type: 'ANNOUNCEMENT' },
  { name: 'Sesli Sohbet', type: 'VOICE' },
] as const;

/**
 * Fills an empty data folder with a small world to look around in: three people sharing one server
 * with a few channels. Runs only while no user exists, so it never touches real data. The password
 * is the given one or a fresh random one; it is written, readable by the owner only, to
 * `demo-credentials.txt` in the data folder so that it can be looked up again.
 */
export async function seedDemoWorld(db: Db, dataDir: string, password?: string): Promise<SeedResult> {
  const existing = await db.selectFrom('users').select('id').limit(1).executeTakeFirst();
  if (existing) return { seeded: false, credentials: readCredentials(dataDir) };

  const secret = password || crypto.randomBytes(9).toString('base64url');
  const passwordHash = await hashPassword(secret);
  const now = new Date().toISOString();
  const userIds = DEMO_PEOPLE.map(() => newId());
  const serverId = newId();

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
    await trx
      .insertInto('servers')
      .values({
        id: serverId,
        name: 'Kavrim Lounge',
        description: 'A local demo server',
        icon_url: null,
        owner_id: userIds[0]!,
        invite_code: null,
        created_at: now,
        updated_at: now,
      })
      .execute();
    await trx
      .insertInto('server_members')
      .values(
        userIds.map((userId) => ({
          id: newId(),
          server_id: serverId,
          user_id: userId,
          nickname: null,
          joined_at: now,
        })),
      )
      .execute();
    await trx
      .insertInto('channels')
      .values(
        DEMO_CHANNELS.map((channel, position) => ({
          id: newId(),
          server_id: serverId,
          name: channel.name,
          type: channel.type,
          topic: null,
          position,
          created_at: now,
          updated_at: now,
        })),
      )
      .execute();
  });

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
