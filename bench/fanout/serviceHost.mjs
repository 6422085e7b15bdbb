// Child process: the real Kavrim service (built), with users, sessions, a server and a channel made
// in its database; every client authenticates with its own session's access token and joins the
// channel through "channel:join" like the desktop client. Broadcasts go through app.realtime.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { messagePayload, serveCommands } from './hostCommon.mjs';
import { seedFanoutChannel } from './seedChannel.mjs';

process.env.KAVRIM_LOG = '0';
const dist = new URL('../../service/dist/src/', import.meta.url);
const { loadConfig } = await import(new URL('config.js', dist).href);
const { startService } = await import(new URL('server.js', dist).href);

const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-fanout-'));
const svc = await startService({ ...loadConfig({}), port: 0, dataDir, uiDir: null, dev: false });
process.on('exit', () => fs.rmSync(dataDir, { recursive: true, force: true }));

process.once('message', async (msg) => {
  if (msg.type !== 'setup') return;
  const { channelId, tokens } = await seedFanoutChannel(svc.app, { ...msg, userPrefix: 'fanout' });
  const channel = svc.app.realtime;
  serveCommands(
    (i) => channel.toChannel(channelId).emit('message:new', messagePayload(channelId, i)),
    () => channel.slowConsumers.total(),
    () => ({ droppedSlowConsumers: channel.slowConsumers.dropped }),
  );
  process.send({ type: 'ready', url: svc.url, tokens, channelId });
});
