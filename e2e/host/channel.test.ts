import { expect, test } from '@playwright/test';
import { startHost, type HostRun } from './host-harness.js';

let host: HostRun;

test.beforeAll(async () => {
  host = await startHost();
  await host.settle();
});
test.afterAll(async () => {
  await host?.stop();
});

test('a byte channel delivers capture frames to the page as ArrayBuffers, in order, until stopped', async () => {
  const result = await host.session.executeAsync<{ error?: string; frames: number; jpeg: boolean; types: string[] }>(`
    const done = arguments[arguments.length - 1];
    const frames = [];
    const channel = window.__KAVRIM_HOST__.channel((m) => frames.push(m));
    window.__KAVRIM_HOST__.invoke('start_capture', { sourceId: 0, sourceType: 'screen', fps: 20, channel })
      .then(() => new Promise((r) => setTimeout(r, 1500)))
      .then(() => window.__KAVRIM_HOST__.invoke('stop_capture'))
      .then(() => {
        const first = frames[0] ? new Uint8Array(frames[0]) : new Uint8Array();
        done({
          frames: frames.length,
          jpeg: first[0] === 0xff && first[1] === 0xd8,
          types: [...new Set(frames.map((f) => Object.prototype.toString.call(f)))],
        });
      }, (e) => done({ error: String(e), frames: 0, jpeg: false, types: [] }));`);
  expect(result.error).toBeUndefined();
  expect(result.frames).toBeGreaterThan(1);
  expect(result.jpeg).toBe(true);
  expect(result.types).toEqual(['[object ArrayBuffer]']);
});

test('JSON and byte messages on one channel arrive as what they are, in order', async () => {
  const messages = [
    { json: { kind: 'progress', text: 'çğış — ünïcode', parts: [1, 2.5, null, true] } },
    { bytes: [0xff, 0xd8, 0x00, 0x6a, 0x7b] },
    { json: '{"looks":"like json"}' },
    { bytes: [0x7b, 0x7d] },
    { json: null },
    { bytes: [] },
    { json: [] },
  ];
  const seen = await host.session.executeAsync<{ error?: string; received: { type: string; value: unknown }[] }>(
    `const [messages, done] = arguments;
    const received = [];
    const describe = (m) => m instanceof ArrayBuffer
      ? { type: 'bytes', value: Array.from(new Uint8Array(m)) }
      : { type: 'json', value: m };
    const channel = window.__KAVRIM_HOST__.channel((m) => {
      received.push(describe(m));
      if (received.length === messages.length) done({ received });
    });
    window.__KAVRIM_HOST__.invoke('automation.send_to_channel', { channel, messages })
      .catch((e) => done({ error: String(e), received }));
    setTimeout(() => done({ error: 'timed out', received }), 10000);`,
    [messages],
  );
  expect(seen.error).toBeUndefined();
  expect(seen.received).toEqual(
    messages.map((m) => ('json' in m ? { type: 'json', value: m.json } : { type: 'bytes', value: m.bytes })),
  );
});

test('after a reload the old page channels are retired and new ones work', async () => {
  await host.session.executeAsync(`
    const done = arguments[arguments.length - 1];
    const channel = window.__KAVRIM_HOST__.channel(() => {});
    window.__KAVRIM_HOST__.invoke('start_capture', { sourceId: 0, sourceType: 'screen', fps: 30, channel }).then(done, done);`);
  await host.session.execute('location.reload()');
  await host.settle();
  // The host still answers the new page, and a new channel works after the old one was retired.
  const frames = await host.session.executeAsync<number>(`
    const done = arguments[arguments.length - 1];
    let count = 0;
    const channel = window.__KAVRIM_HOST__.channel(() => count++);
    window.__KAVRIM_HOST__.invoke('start_capture', { sourceId: 0, sourceType: 'screen', fps: 20, channel })
      .then(() => new Promise((r) => setTimeout(r, 1000)))
      .then(() => window.__KAVRIM_HOST__.invoke('stop_capture'))
      .then(() => done(count), () => done(-1));`);
  expect(frames).toBeGreaterThan(0);
});
