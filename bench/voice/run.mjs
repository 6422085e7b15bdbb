// Join-to-audio time and microphone chain CPU, printed as figures (see bench/voice.sh).
/* global OfflineAudioContext, AudioBufferSourceNode, AudioWorkletNode, DynamicsCompressorNode -- run inside the page */
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { MEDIA_SERVER_BINARY, mediaServerKeys, writeMediaServerConfig } from '../../scripts/media-server.mjs';
import { api, launchChromium, register, startService } from '../support/pageService.mjs';

const JOINS = Number(process.env.VOICE_BENCH_JOINS ?? 5);
const ROOT = path.resolve(import.meta.dirname, '..', '..');
const assets = fs.readdirSync(path.join(ROOT, 'ui/dist/assets'));
const asset = (prefix, suffix) => `/assets/${assets.find((f) => f.startsWith(prefix) && f.endsWith(suffix))}`;

const mediaDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-bench-media-'));
const port = 21_000 + Math.floor(Math.random() * 20_000);
const keys = mediaServerKeys(mediaDir);
Object.assign(process.env, {
  KAVRIM_MEDIA_URL: `ws://127.0.0.1:${port}`,
  KAVRIM_MEDIA_API_KEY: keys.apiKey,
  KAVRIM_MEDIA_API_SECRET: keys.apiSecret,
});
const service = await startService();
const config = writeMediaServerConfig(mediaDir, port, `${service.url}/api/v1/voice/webhook`);
const media = spawn(MEDIA_SERVER_BINARY, ['--config', config], { stdio: 'ignore' });
const browser = await launchChromium([
  '--use-fake-ui-for-media-stream',
  '--use-fake-device-for-media-stream',
  '--autoplay-policy=no-user-gesture-required',
]);

async function waitForMedia() {
  for (let i = 0; i < 150; i += 1) {
    if (
      await fetch(`http://127.0.0.1:${port}/`).then(
        (r) => r.ok,
        () => false,
      )
    )
      return;
    await new Promise((r) => setTimeout(r, 200));
  }
  throw new Error('media server did not start');
}

async function pageFor(tokens) {
  const context = await browser.newContext();
  await context.addInitScript((t) => {
    localStorage.setItem('kavrim_token', t.accessToken);
    localStorage.setItem('kavrim_refresh_token', t.refreshToken);
  }, tokens);
  const page = await context.newPage();
  await page.goto(`${service.url}/`);
  await page.getByTestId('main-layout').waitFor({ timeout: 30_000 });
  await page.getByTestId('rail-servers').getByRole('button', { name: 'Bench Voice' }).click();
  await page.getByTestId('voice-card-room').waitFor();
  return page;
}

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return `n=${s.length} median=${s[Math.floor(s.length / 2)].toFixed(0)} ms min=${s[0].toFixed(0)} ms max=${s.at(-1).toFixed(0)} ms`;
};

try {
  await waitForMedia();
  const owner = await register(service.url);
  const guest = await register(service.url);
  const server = await api(service.url, 'POST', '/servers', { name: 'Bench Voice' }, owner.accessToken);
  await api(service.url, 'POST', `/servers/${server.id}/channels`, { name: 'room', type: 'VOICE' }, owner.accessToken);
  const invite = await api(service.url, 'POST', `/servers/${server.id}/invites`, {}, owner.accessToken);
  await api(service.url, 'POST', `/invites/${invite.code}/join`, undefined, guest.accessToken);
  const host = await pageFor(owner);
  await host
    .getByTestId('voice-card-room')
    .getByRole('button', { name: /Join|Katıl/ })
    .click();
  await host.getByTestId('voice-room').waitFor({ timeout: 30_000 });

  const joiner = await pageFor(guest);
  const connected = [];
  const flowing = [];
  for (let i = 0; i < JOINS; i += 1) {
    const start = performance.now();
    // The first join from the card, later ones from the room's pre-join screen the leave returns to.
    const button =
      i === 0
        ? joiner.getByTestId('voice-card-room').getByRole('button', { name: /Join|Katıl/ })
        : joiner.getByTestId('voice-prejoin').getByRole('button', { name: /Join Voice|Sese Katıl/ });
    await button.click();
    await joiner.getByTestId('voice-room').waitFor({ timeout: 30_000 });
    connected.push(performance.now() - start);
    await joiner.locator('audio[data-voice-audio]').first().waitFor({ state: 'attached', timeout: 30_000 });
    flowing.push(performance.now() - start);
    await joiner
      .getByTestId('voice-room')
      .getByRole('button', { name: /Leave|Ayrıl/ })
      .click();
    await joiner.getByTestId('voice-prejoin').waitFor();
    await joiner.locator('audio[data-voice-audio]').first().waitFor({ state: 'detached' });
    await joiner.waitForTimeout(500);
  }
  console.log(`join click → room view (service admitted)        ${stats(connected)}`);
  console.log(`join click → other member's audio playing here   ${stats(flowing)}`);

  // The chain offline over 10 s of a 1 kHz tone with noise: rendering time (all on one thread, as
  // fast as it goes) per 10 ms of audio.
  const figures = await host.evaluate(
    async ({ gate, worklet, wasm }) => {
      const seconds = 10;
      const run = async (withSuppressor) => {
        const ctx = new OfflineAudioContext(1, 48_000 * seconds, 48_000);
        await ctx.audioWorklet.addModule(gate);
        const buffer = ctx.createBuffer(1, 48_000 * seconds, 48_000);
        const data = buffer.getChannelData(0);
        for (let i = 0; i < data.length; i += 1)
          data[i] =
            (i % 48_000 < 24_000 ? 0.2 * Math.sin((2 * Math.PI * 1000 * i) / 48_000) : 0) +
            0.003 * (Math.random() * 2 - 1);
        const source = new AudioBufferSourceNode(ctx, { buffer });
        const path = [source, new AudioWorkletNode(ctx, 'kavrim-noise-gate', { outputChannelCount: [1] })];
        path.push(new DynamicsCompressorNode(ctx, { threshold: -20, knee: 6, ratio: 4, attack: 0.005, release: 0.1 }));
        path.push(new DynamicsCompressorNode(ctx, { threshold: -1, knee: 0, ratio: 20, attack: 0.001, release: 0.05 }));
        if (withSuppressor) {
          await ctx.audioWorklet.addModule(worklet);
          const wasmBinary = await (await fetch(wasm)).arrayBuffer();
          path.push(
            new AudioWorkletNode(ctx, '@sapphi-red/web-noise-suppressor/rnnoise', {
              processorOptions: { maxChannels: 1, wasmBinary },
            }),
          );
        }
        for (let i = 1; i < path.length; i += 1) path[i - 1].connect(path[i]);
        path.at(-1).connect(ctx.destination);
        source.start();
        const start = performance.now();
        await ctx.startRendering();
        return (performance.now() - start) / (seconds * 100);
      };
      await run(false); // warm-up: the first rendering pays for compiling the worklet
      return { gateOnly: await run(false), withRnnoise: await run(true) };
    },
    {
      gate: asset('gateWorklet', '.js'),
      worklet: asset('workletProcessor', '.js'),
      wasm: asset('rnnoise_simd', '.wasm'),
    },
  );
  for (const [name, perFrame] of Object.entries(figures))
    console.log(
      `chain ${name.padEnd(12)} ${(perFrame * 1000).toFixed(1)} µs CPU per 10 ms frame = ${(perFrame * 10).toFixed(2)} % of one core`,
    );
} finally {
  await browser.close();
  media.kill('SIGTERM');
  await service.stop();
  fs.rmSync(mediaDir, { recursive: true, force: true });
}
