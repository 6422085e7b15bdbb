// Child process: one real service process (built) on the database and Redis the driver names.
// The first one makes the users, sessions, server and channel; every one broadcasts on command.
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { messagePayload, serveCommands } from '../fanout/hostCommon.mjs';

process.env.KAVRIM_LOG = '0';
const dist = new URL('../../service/dist/src/', import.meta.url);
const { loadConfig } = await import(new URL('config.js', dist).href);
const { startService } = await import(new URL('server.js', dist).href);

const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-cluster-bench-'));
process.on('exit', () => fs.rmSync(dataDir, { recursive: true, force: true }));

process.once('message', async (msg) => {
  if (msg.type !== 'start') return;
  const svc = await startService({
    ...loadConfig({}),
    port: 0,
    dataDir,
    uiDir: null,
    dev: false,
    databaseUrl: msg.databaseUrl,
    redisUrl: msg.redisUrl,
    redisPrefix: msg.redisPrefix,
  });
  let channelId = msg.channelId ?? null;
  let tokens = [];
  if (msg.setup) ({ channelId, tokens } = await setup(svc, msg.setup));
  serveCommands(
    (i) => svc.app.realtime.toChannel(channelId).emit('message:new', messagePayload(channelId, i)),
    () => svc.app.realtime.slowConsumers.total(),
  );
  process.on('message', (m) => {
    if (m.type === 'cpu') {
      const { user, system } = process.cpuUsage();
      process.send({ type: 'cpu', ms: (user + system) / 1000 });
    }
  });
  process.send({ type: 'ready', url: svc.url, tokens, channelId });
});

async function setup(svc, { clients, connectionsPerUser }) {
  const db = svc.app.db;
  const now = new Date().toISOString();
  const users = Array.from({ length: Math.ceil(clients / connectionsPerUser) }, (_, i) => ({
    id: crypto.randomUUID(),
    email: `cluster${i}@example.test`,
    username: `cluster${i}`,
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
    for (let c = 0; c < connectionsPerUser && tokens.length < clients; c += 1) tokens.push(accessToken);
  }
  return { channelId, tokens };
}
