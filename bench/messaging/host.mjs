// Child process: the real Kavrim service (built) with MEMBERS users in one server and one text
// channel, a session (access token) per user. Answers { url, tokens, channelId } once ready.
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

process.env.KAVRIM_LOG = '0';
const dist = new URL('../../service/dist/src/', import.meta.url);
const { loadConfig } = await import(new URL('config.js', dist).href);
const { startService } = await import(new URL('server.js', dist).href);
const { DEFAULT_ROLE } = await import(new URL('communities/serverRepository.js', dist).href);

const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-msgbench-'));
const svc = await startService({ ...loadConfig({}), port: 0, dataDir, uiDir: null, dev: false });
process.on('exit', () => fs.rmSync(dataDir, { recursive: true, force: true }));
process.on('SIGTERM', () => process.exit(0));

process.once('message', async (msg) => {
  const db = svc.app.db;
  const now = new Date().toISOString();
  const users = Array.from({ length: msg.members }, (_, i) => ({
    id: crypto.randomUUID(),
    email: `bench${i}@example.test`,
    username: `bench${i}`,
    created_at: now,
    updated_at: now,
  }));
  for (let i = 0; i < users.length; i += 200)
    await db
      .insertInto('users')
      .values(users.slice(i, i + 200))
      .execute();
  const serverId = crypto.randomUUID();
  const channelId = crypto.randomUUID();
  await db
    .insertInto('servers')
    .values({ id: serverId, name: 'Bench', owner_id: users[0].id, created_at: now, updated_at: now })
    .execute();
  for (let i = 0; i < users.length; i += 200) {
    await db
      .insertInto('server_members')
      .values(
        users
          .slice(i, i + 200)
          .map((u) => ({ id: crypto.randomUUID(), server_id: serverId, user_id: u.id, joined_at: now })),
      )
      .execute();
  }
  // The everyone role, as a server made through the API gets it: members read and send.
  await db
    .insertInto('roles')
    .values({
      id: crypto.randomUUID(),
      server_id: serverId,
      name: DEFAULT_ROLE.name,
      color: DEFAULT_ROLE.color,
      is_default: 1,
      permissions: JSON.stringify(DEFAULT_ROLE.permissions),
      created_at: now,
      updated_at: now,
    })
    .execute();
  await db
    .insertInto('channels')
    .values({ id: channelId, server_id: serverId, name: 'general', type: 'TEXT', created_at: now, updated_at: now })
    .execute();
  const tokens = [];
  for (const user of users) tokens.push((await svc.app.sessions.open(user.id)).accessToken);
  process.send({ type: 'ready', url: svc.url, tokens, channelId });
});
