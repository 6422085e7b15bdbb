import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import dgram from 'node:dgram';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { repoRoot } from './paths.js';
import { startService, type ServiceProcess } from './service.js';

export const mediaServerBinary = path.join(repoRoot, 'build', 'media-server', 'livekit-server');
const mediaServerScript = path.join(repoRoot, 'scripts', 'media-server.mjs');

/** Why voice tests cannot run here, or null when the media server is built. */
export function mediaServerMissing(): string | null {
  return fs.existsSync(mediaServerBinary)
    ? null
    : `no media server at ${mediaServerBinary}: run make bootstrap with Go installed to build it`;
}

function tcpFree(port: number): Promise<boolean> {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.once('error', () => resolve(false));
    server.listen(port, '127.0.0.1', () => server.close(() => resolve(true)));
  });
}

function udpFree(port: number): Promise<boolean> {
  return new Promise((resolve) => {
    const socket = dgram.createSocket('udp4');
    socket.once('error', () => resolve(false));
    socket.bind(port, '127.0.0.1', () => socket.close(() => resolve(true)));
  });
}

/** A signalling port whose TCP port and UDP port + 2 (the media port) are both free right now. */
async function freeMediaPort(): Promise<number> {
  for (let attempt = 0; attempt < 50; attempt += 1) {
    const port = 20_000 + Math.floor(Math.random() * 30_000);
    if ((await tcpFree(port)) && (await udpFree(port + 2))) return port;
  }
  throw new Error('no free port pair for the media server');
}

/** Resolves once the media server answers HTTP on its signalling port. */
async function waitForMediaServer(url: string, child: ChildProcess, output: () => string): Promise<void> {
  const deadline = Date.now() + 30_000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`media server exited with ${child.exitCode}:\n${output()}`);
    try {
      if ((await fetch(url)).ok) return;
    } catch {
      // not listening yet
    }
    if (Date.now() > deadline) throw new Error(`media server did not start:\n${output()}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

export interface VoiceStack {
  service: ServiceProcess;
  mediaUrl: string;
  stop(): Promise<void>;
}

/**
 * The service with a real LiveKit media server beside it on a free port set of this run: keys and
 * configuration come from scripts/media-server.mjs in a folder of its own, webhooks go to the service.
 */
export async function startVoiceStack(): Promise<VoiceStack> {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-e2e-media-'));
  const [apiKey, apiSecret] = execFileSync(process.execPath, [mediaServerScript, 'keys', folder], { encoding: 'utf8' })
    .trim()
    .split(' ');
  const port = await freeMediaPort();
  const mediaUrl = `ws://127.0.0.1:${port}`;
  const service = await startService({
    KAVRIM_MEDIA_URL: mediaUrl,
    KAVRIM_MEDIA_API_KEY: apiKey ?? '',
    KAVRIM_MEDIA_API_SECRET: apiSecret ?? '',
  });
  const config = execFileSync(
    process.execPath,
    [mediaServerScript, 'config', folder, String(port), `${service.url}/api/v1/voice/webhook`],
    { encoding: 'utf8' },
  ).trim();
  const child = spawn(mediaServerBinary, ['--config', config], { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout?.on('data', (chunk: Buffer) => (output += chunk.toString()));
  child.stderr?.on('data', (chunk: Buffer) => (output += chunk.toString()));
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      const exited = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await exited;
    }
    await service.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  };
  try {
    await waitForMediaServer(`http://127.0.0.1:${port}/`, child, () => output);
  } catch (error) {
    await stop();
    throw error;
  }
  return { service, mediaUrl, stop };
}
