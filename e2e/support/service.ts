import { spawn, type ChildProcess } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serviceMain, uiDist } from './paths.js';

export interface ServiceProcess {
  url: string;
  dataDir: string;
  /** Stops the process and starts it again on the same address with the same data. */
  restart(options?: { downMs?: number; whileDown?: () => Promise<void> }): Promise<void>;
  stop(): Promise<void>;
}

/** Runs the built service on `port` (0: a free one) and resolves with its address once it listens. */
function launch(
  dataDir: string,
  port: string,
  env: Record<string, string>,
): Promise<{ url: string; child: ChildProcess }> {
  const child: ChildProcess = spawn(process.execPath, [serviceMain], {
    env: {
      ...process.env,
      KAVRIM_HOST: '127.0.0.1',
      KAVRIM_PORT: port,
      KAVRIM_DATA_DIR: dataDir,
      KAVRIM_DEV: '1',
      KAVRIM_UI_DIR: uiDist,
      KAVRIM_LOG_LEVEL: 'warn',
      ...env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`service did not start:\n${output}`)), 20_000);
    const onData = (chunk: Buffer): void => {
      output += chunk.toString();
      const match = /listening on (http:\/\/\S+)/.exec(output);
      if (match?.[1]) {
        clearTimeout(timer);
        resolve({ url: match[1], child });
      }
    };
    child.stdout?.on('data', onData);
    child.stderr?.on('data', onData);
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`service exited with ${code}:\n${output}`));
    });
  });
}

async function halt(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  await exited;
}

/** Starts the built service as its own process on a free port with a fresh data folder. */
export async function startService(env: Record<string, string> = {}): Promise<ServiceProcess> {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-e2e-'));
  const first = await launch(dataDir, '0', env);
  const url = first.url;
  let child = first.child;
  return {
    url,
    dataDir,
    restart: async ({ downMs = 0, whileDown } = {}) => {
      await halt(child);
      await whileDown?.();
      if (downMs > 0) await new Promise((resolve) => setTimeout(resolve, downMs));
      ({ child } = await launch(dataDir, new URL(url).port, env));
    },
    stop: async () => {
      await halt(child);
      fs.rmSync(dataDir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    },
  };
}
