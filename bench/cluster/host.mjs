// Child process: one real service process (built) on the database and Redis the driver names.
// The first one makes the users, sessions, server and channel; every one broadcasts on command.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { messagePayload, serveCommands } from '../fanout/hostCommon.mjs';
import { seedFanoutChannel } from '../fanout/seedChannel.mjs';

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
  if (msg.setup) ({ channelId, tokens } = await seedFanoutChannel(svc.app, { ...msg.setup, userPrefix: 'cluster' }));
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
