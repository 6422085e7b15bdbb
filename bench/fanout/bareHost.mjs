// Child process: a bare Socket.IO server that puts every connection in one room and broadcasts
// to it. The yardstick the service is measured against.
import http from 'node:http';
import { Server } from 'socket.io';
import { backlogOf, messagePayload, serveCommands } from './hostCommon.mjs';

const server = http.createServer();
const io = new Server(server, { serveClient: false });
io.on('connection', (socket) => socket.join('room'));
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}`;

process.once('message', (msg) => {
  if (msg.type !== 'setup') return;
  const tokens = Array.from({ length: msg.clients }, (_, i) => `anonymous-${i}`);
  serveCommands(
    (i) => io.to('room').emit('message:new', messagePayload('room', i)),
    () => backlogOf(io),
  );
  process.send({ type: 'ready', url, tokens, channelId: null });
});
