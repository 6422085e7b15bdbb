// What both sending processes share: the message they broadcast and the command loop the
// driver steers them with.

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

/**
 * Serves the driver's commands. `send(i)` broadcasts message number i once.
 * - emit {count}: sends count messages now.
 * - rate {perSecond, ms}: sends open loop at that rate for that long, sampling memory; answers with the samples.
 */
export function serveCommands(send, extraStats = () => ({})) {
  let sent = 0;
  process.on('message', (msg) => {
    if (msg.type === 'emit') {
      for (let i = 0; i < msg.count; i += 1) send(sent++);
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
          const atEnd = extraStats();
          // Let the backlog drain a moment, then collect garbage so the last sample shows what stays.
          setTimeout(() => {
            globalThis.gc?.();
            sample();
            process.send({
              type: 'rated',
              emitted: sent - firstSent,
              peakRss,
              peakHeap,
              samples,
              ...atEnd,
            });
          }, 1000);
          return;
        }
        const target = Math.floor((elapsed / 1000) * msg.perSecond);
        for (; due < target; due += 1) send(sent++);
      }, 5);
    } else if (msg.type === 'cpu') {
      const { user, system } = process.cpuUsage();
      process.send({ type: 'cpu', micros: user + system });
    } else if (msg.type === 'mem') {
      process.send({ type: 'mem', ...process.memoryUsage() });
    } else if (msg.type === 'stop') {
      process.exit(0);
    }
  });
}
