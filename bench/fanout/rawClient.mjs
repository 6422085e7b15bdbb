// A minimal Socket.IO client (protocol 5 over Engine.IO 4, WebSocket only) that counts the
// broadcast events without decoding them, so that the client side costs as little CPU as possible
// and the figure measured is the sending process's.
import WebSocket from 'ws';

// Only the benchmark's own broadcast counts; the service also announces presence to the room.
const COUNTED = Buffer.from('42["message:new"');

export function connectRaw(baseUrl, token, counter) {
  const url = `${baseUrl.replace(/^http/, 'ws')}/socket.io/?EIO=4&transport=websocket`;
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(url, { perMessageDeflate: false, skipUTF8Validation: true });
    const acks = new Map();
    let nextAck = 1;
    let connected = false;
    const client = {
      ws,
      emitWithAck(event, payload) {
        const id = nextAck++;
        ws.send(`42${id}${JSON.stringify([event, payload])}`);
        return new Promise((res) => acks.set(id, res));
      },
      close() {
        ws.terminate();
      },
    };
    ws.on('message', (data) => {
      const kind = data[0];
      if (kind === 0x34 /* '4' message */) {
        if (data.length > COUNTED.length && data.compare(COUNTED, 0, COUNTED.length, 0, COUNTED.length) === 0) {
          counter.delivered += 1;
          return;
        }
        const text = data.toString();
        if (text.startsWith('40')) {
          connected = true;
          resolve(client);
        } else if (text.startsWith('44')) {
          reject(new Error(`refused: ${text.slice(2)}`));
        } else if (text.startsWith('43')) {
          const match = /^43(\d+)(.*)$/s.exec(text);
          if (match) {
            acks.get(Number(match[1]))?.(JSON.parse(match[2])[0]);
            acks.delete(Number(match[1]));
          }
        }
      } else if (kind === 0x30 /* '0' open */) {
        ws.send(`40${JSON.stringify({ token })}`);
      } else if (kind === 0x32 /* '2' ping */) {
        ws.send('3');
      }
    });
    ws.on('close', () => {
      if (connected) counter.closed += 1;
      else reject(new Error('closed before connecting'));
    });
    ws.on('error', (err) => {
      if (!connected) reject(err);
    });
  });
}
