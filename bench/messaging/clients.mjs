// Child process: one WebSocket Socket.IO connection per member (protocol 5 over Engine.IO 4, read
// with as little work as possible), all joined to the channel. Each "message:new" whose text is
// "t=<send time>" yields one send-to-deliver latency: arrival time minus the sender's time.
import WebSocket from 'ws';

const NEW_MESSAGE = Buffer.from('42["message:new"');
const now = () => performance.timeOrigin + performance.now();
const latencies = [];

function connect(baseUrl, token) {
  const url = `${baseUrl.replace(/^http/, 'ws')}/socket.io/?EIO=4&transport=websocket`;
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(url, { perMessageDeflate: false });
    const acks = new Map();
    let next = 1;
    const client = {
      join(channelId) {
        const id = next++;
        ws.send(`42${id}${JSON.stringify(['channel:join', { channelId }])}`);
        return new Promise((res) => acks.set(id, res));
      },
      close: () => ws.terminate(),
    };
    ws.on('message', (data) => {
      if (data[0] === 0x34) {
        if (data.compare(NEW_MESSAGE, 0, NEW_MESSAGE.length, 0, NEW_MESSAGE.length) === 0) {
          const arrived = now();
          const match = /"content":"t=([0-9.]+)"/.exec(data.toString('latin1'));
          if (match) latencies.push(arrived - Number(match[1]));
          return;
        }
        const text = data.toString();
        if (text.startsWith('40')) resolve(client);
        else if (text.startsWith('44')) reject(new Error(text));
        else if (text.startsWith('43')) {
          const m = /^43(\d+)(.*)$/s.exec(text);
          if (m) acks.get(Number(m[1]))?.(JSON.parse(m[2])[0]);
        }
      } else if (data[0] === 0x30) ws.send(`40${JSON.stringify({ token })}`);
      else if (data[0] === 0x32) ws.send('3');
    });
    ws.on('error', reject);
  });
}

let clients = [];
process.on('message', async (msg) => {
  if (msg.type === 'connect') {
    for (let i = 0; i < msg.tokens.length; i += 50) {
      clients.push(...(await Promise.all(msg.tokens.slice(i, i + 50).map((t) => connect(msg.url, t)))));
    }
    const answers = await Promise.all(clients.map((c) => c.join(msg.channelId)));
    const refused = answers.filter((a) => !a?.ok).length;
    if (refused) throw new Error(`${refused} joins refused`);
    process.send({ type: 'ready', count: clients.length });
  } else if (msg.type === 'count') {
    process.send({ type: 'count', delivered: latencies.length });
  } else if (msg.type === 'collect') {
    process.send({ type: 'latencies', values: latencies.splice(0) });
  } else if (msg.type === 'stop') {
    for (const c of clients) c.close();
    clients = [];
    process.exit(0);
  }
});
