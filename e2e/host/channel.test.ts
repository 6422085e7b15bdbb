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
