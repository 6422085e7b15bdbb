// Child process: holds the clients, spread over the service processes' addresses in turn, and
// reports how many broadcast events they received.
import { connectRaw } from '../fanout/rawClient.mjs';

const counter = { delivered: 0, closed: 0 };
let clients = [];
let reporter = null;

process.on('message', async (msg) => {
  if (msg.type === 'connect') {
    const { urls, tokens, channelId } = msg;
    for (let i = 0; i < tokens.length; i += 50) {
      const batch = tokens.slice(i, i + 50).map((token, j) => connectRaw(urls[(i + j) % urls.length], token, counter));
      clients.push(...(await Promise.all(batch)));
    }
    const answers = await Promise.all(clients.map((c) => c.emitWithAck('channel:join', { channelId })));
    const refused = answers.filter((a) => !a?.ok).length;
    if (refused > 0) throw new Error(`${refused} joins refused`);
    reporter = setInterval(
      () => process.send({ type: 'count', delivered: counter.delivered, alive: clients.length - counter.closed }),
      5,
    );
    process.send({ type: 'ready', count: clients.length });
  } else if (msg.type === 'stop') {
    clearInterval(reporter);
    for (const c of clients) c.close();
    clients = [];
    process.exit(0);
  }
});
