// Child process: the real Kavrim service (built), with users, sessions, a server and a channel made
// in its database; every client authenticates with its own session's access token and joins the
// channel through "channel:join" like the desktop client. Broadcasts go through app.realtime.
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { messagePayload, serveCommands } from './hostCommon.mjs';

process.env.KAVRIM_LOG = '0';
const dist = new URL('../../service/dist/src/', import.meta.url);
const { loadConfig } = await import(new URL('config.js', dist).href);
const { startService } = await import(new URL('server.js', dist).href);

const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-fanout-'));
const svc = await startService({ ...loadConfig({}), port: 0, dataDir, uiDir: null, dev: false });
process.on('exit', () => fs.rmSync(dataDir, { recursive: true, force: true }));

process.once('message', async (msg) => {
  if (msg.type !== 'setup') return;
  const db = svc.app.db;
  const now = new Date().toISOString();
  const usersCount = Math.ceil(msg.clients / msg.connectionsPerUser);
  const users = Array.from({ length: usersCount }, (_, i) => ({
    id: crypto.randomUUID(),
    email: `fanout${i}@example.test`,
    username: `fanout${i}`,
    created_at: now,
    updated_at: now,
  }));
  await db.insertInto('users').values(users).execute();
  const serverId = crypto.randomUUID();
  const channelId = crypto.randomUUID();
  await db
    .insertInto('servers')
    .values({ id: serverId, name: 'Fan-out', owner_id: users[0].id, created_at: now, updated_at: now })
    .execute();
  await db
    .insertInto('server_members')
    .values(users.map((u) => ({ id: crypto.randomUUID(), server_id: serverId, user_id: u.id, joined_at: now })))
    .execute();
  await db
    .insertInto('channels')
    .values({ id: channelId, server_id: serverId, name: 'general', type: 'TEXT', created_at: now, updated_at: now })
    .execute();
  // Every server has a default role; reading its channels comes from it.
  await db
    .insertInto('roles')
    .values({
      id: crypto.randomUUID(),
      server_id: serverId,
      name: '@everyone',
      color: '#99AAB5',
      is_default: 1,
      permissions: JSON.stringify({ read_messages: true }),
      created_at: now,
      updated_at: now,
    })
    .execute();
  const tokens = [];
  for (const user of users) {
    const { accessToken } = await svc.app.sessions.open(user.id);
    for (let c = 0; c < msg.connectionsPerUser && tokens.length < msg.clients; c += 1) tokens.push(accessToken);
  }
  const channel = svc.app.realtime;
  serveCommands(
    (i) => channel.toChannel(channelId).emit('message:new', messagePayload(channelId, i)),
    () => channel.slowConsumers.total(),
    () => ({ droppedSlowConsumers: channel.slowConsumers.dropped }),
  );
  process.send({ type: 'ready', url: svc.url, tokens, channelId });
});
