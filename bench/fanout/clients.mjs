// Child process: holds the connected clients and reports how many events they received.
import { connectRaw } from './rawClient.mjs';

const counter = { delivered: 0, closed: 0 };
let clients = [];
let reporter = null;

process.on('message', async (msg) => {
  if (msg.type === 'connect') {
    const { url, tokens, channelId } = msg;
    for (let i = 0; i < tokens.length; i += 50) {
      const batch = await Promise.all(tokens.slice(i, i + 50).map((token) => connectRaw(url, token, counter)));
      clients.push(...batch);
    }
    if (channelId) {
      const answers = await Promise.all(clients.map((c) => c.emitWithAck('channel:join', { channelId })));
      const refused = answers.filter((a) => !a?.ok).length;
      if (refused > 0) throw new Error(`${refused} joins refused`);
    }
    reporter = setInterval(report, 5);
    process.send({ type: 'ready', count: clients.length });
  } else if (msg.type === 'report') {
    report();
  } else if (msg.type === 'stop') {
    clearInterval(reporter);
    for (const c of clients) c.close();
    clients = [];
    process.exit(0);
  }
});

function report() {
  process.send({ type: 'count', delivered: counter.delivered, alive: clients.length - counter.closed });
}
