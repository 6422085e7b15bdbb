// What both sending processes share: the message they broadcast, the backlog of their
// connections, and the command loop the driver steers them with.

/** A chat message of ordinary size, new id per send so that every broadcast is encoded anew. */
export function messagePayload(channelId, i) {
  return {
    channelId,
    message: {
      id: `m${i}`,
      channelId,
      userId: 'u-author',
      content: 'gg, who is up for another ranked game tonight? queue opens at nine',
      createdAt: new Date(1_700_000_000_000 + i).toISOString(),
      user: { id: 'u-author', username: 'author', displayName: 'Author', avatarUrl: null },
      attachments: [],
      reactions: [],
    },
  };
}

/** Packets and bytes the process still holds for its connections (engine.io queue + WebSocket buffer). */
export function backlogOf(io) {
  let packets = 0;
  let bytes = 0;
  for (const socket of io.of('/').sockets.values()) {
    packets += socket.conn.writeBuffer?.length ?? 0;
    const buffered = socket.conn.transport?.socket?.bufferedAmount;
    bytes += typeof buffered === 'number' ? buffered : 0;
  }
  return { packets, bytes };
}

const cpuMicros = () => {
  const { user, system } = process.cpuUsage();
  return user + system;
};

/**
 * Serves the driver's commands. `send(i)` broadcasts message number i once; `backlog()` tells what
 * is still waiting to be written.
 * - burst {count}: sends count messages as fast as the process can, each in its own turn of the
 *   event loop so that writes go out in between, then waits until nothing is left to write;
 *   answers with the wall and CPU time that took.
 * - rate {perSecond, ms}: sends open loop at that rate for that long, sampling memory.
 */
export function serveCommands(send, backlog, extraStats = () => ({})) {
  let sent = 0;
  process.on('message', (msg) => {
    if (msg.type === 'burst') {
      const started = performance.now();
      const startCpu = cpuMicros();
      let left = msg.count;
      const step = () => {
        if (left > 0) {
          send(sent++);
          left -= 1;
          setImmediate(step);
          return;
        }
        const b = backlog();
        if (b.packets > 0 || b.bytes > 0) {
          // Waiting on the clients: look again shortly instead of spinning on the CPU being measured.
          setTimeout(step, 2);
          return;
        }
        process.send({
          type: 'burst-done',
          wallMs: performance.now() - started,
          cpuMs: (cpuMicros() - startCpu) / 1000,
          ...extraStats(),
        });
      };
      step();
    } else if (msg.type === 'rate') {
      const started = performance.now();
      let due = 0;
      let peakRss = 0;
      let peakHeap = 0;
      const samples = [];
      const sample = () => {
        const m = process.memoryUsage();
        peakRss = Math.max(peakRss, m.rss);
        peakHeap = Math.max(peakHeap, m.heapUsed);
        samples.push({ t: Math.round(performance.now() - started), rss: m.rss, heap: m.heapUsed });
      };
      const sampler = setInterval(sample, 250);
      const firstSent = sent;
      const tick = setInterval(() => {
        const elapsed = performance.now() - started;
        if (elapsed >= msg.ms) {
          clearInterval(tick);
          clearInterval(sampler);
          sample();
          const atEnd = { backlog: backlog(), ...extraStats() };
          // Let the backlog drain a moment, then collect garbage so the last sample shows what stays.
          setTimeout(() => {
            globalThis.gc?.();
            sample();
            process.send({ type: 'rated', emitted: sent - firstSent, peakRss, peakHeap, samples, ...atEnd });
          }, 1000);
          return;
        }
        const target = Math.floor((elapsed / 1000) * msg.perSecond);
        for (; due < target; due += 1) send(sent++);
      }, 5);
    } else if (msg.type === 'mem') {
      process.send({ type: 'mem', ...process.memoryUsage() });
    } else if (msg.type === 'stop') {
      process.exit(0);
    }
  });
}
