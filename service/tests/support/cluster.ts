import { spawn, type ChildProcess } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { createTestSchema, sharedBackends } from '../harness.js';
import { openDatabase, type Db } from '../../src/storage/database.js';

/**
 * Several real service processes (the built `service/dist`) on one PostgreSQL schema and one
 * Redis, behind HAProxy on loopback: the deployment of docs/deployment.md in miniature.
 *
 * The balancer hands out connections round robin. A test that must place a client on a given
 * process adds `?kavrim_node=<index>` to its address; that rule is skipped while the process is
 * down, so the client lands on another one like any other.
 */
export interface ServiceNode {
  index: number;
  /** The process's own address, bypassing the balancer. */
  url: string;
  /** Ends the process (SIGTERM: it closes its connections and withdraws from the shared state). */
  stop(): Promise<void>;
  running(): boolean;
}

export interface Cluster {
  /** The balancer's address: what clients use. */
  url: string;
  nodes: ServiceNode[];
  /** The shared database, for seeding rows the way the other service tests do. */
  db: Db;
  close(): Promise<void>;
}

const entry = path.resolve(import.meta.dirname, '..', '..', 'dist', 'src', 'main.js');

export const clusterAvailable = (): boolean =>
  Boolean(sharedBackends.databaseUrl && sharedBackends.redisUrl && findHaproxy());

function findHaproxy(): string | null {
  for (const dir of (process.env.PATH ?? '').split(':').concat(['/usr/sbin', '/usr/local/sbin'])) {
    const candidate = path.join(dir, 'haproxy');
    if (dir && fs.existsSync(candidate)) return candidate;
  }
  return null;
}

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as net.AddressInfo;
      server.close(() => resolve(port));
    });
  });
}

async function waitForHealth(url: string, child: ChildProcess, output: () => string): Promise<void> {
  const deadline = Date.now() + 20_000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`${url} exited early:\n${output()}`);
    try {
      const res = await fetch(`${url}/api/v1/health`);
      if (res.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`${url} did not become healthy:\n${output()}`);
}

function exited(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => child.once('exit', () => resolve()));
}

export async function startCluster(size = 2): Promise<Cluster> {
  if (!fs.existsSync(entry)) throw new Error(`${entry} is missing: build the service first (npm run build -w service)`);
  const haproxy = findHaproxy();
  if (!haproxy) throw new Error('haproxy is not installed (run make bootstrap)');
  const schema = await createTestSchema();
  // One data folder for all, as a shared volume would be: uploads written by one process are served by all.
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-cluster-'));
  const children: ChildProcess[] = [];
  const nodes: ServiceNode[] = [];
  let balancer: ChildProcess | null = null;
  const db = openDatabase({ dataDir, databaseUrl: schema.databaseUrl, poolSize: 2 });

  const close = async (): Promise<void> => {
    for (const child of [...children, balancer]) {
      if (child && child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
    }
    await Promise.all([...children, balancer].map((child) => (child ? exited(child) : undefined)));
    await db.destroy();
    await schema.drop();
    fs.rmSync(dataDir, { recursive: true, force: true, maxRetries: 5, retryDelay: 50 });
  };

  try {
    for (let index = 0; index < size; index += 1) {
      const port = await freePort();
      let log = '';
      const child = spawn(process.execPath, [entry], {
        env: {
          PATH: process.env.PATH,
          KAVRIM_HOST: '127.0.0.1',
          KAVRIM_PORT: String(port),
          KAVRIM_DATA_DIR: dataDir,
          KAVRIM_DEV: '1',
          KAVRIM_UI_DIR: '',
          KAVRIM_LOG: '0',
          KAVRIM_DATABASE_URL: schema.databaseUrl,
          KAVRIM_DATABASE_POOL: '4',
          KAVRIM_REDIS_URL: sharedBackends.redisUrl!,
          KAVRIM_REDIS_PREFIX: schema.name,
        },
        stdio: ['ignore', 'pipe', 'pipe'],
      });
      child.stdout?.on('data', (chunk: Buffer) => (log += chunk.toString()));
      child.stderr?.on('data', (chunk: Buffer) => (log += chunk.toString()));
      children.push(child);
      const url = `http://127.0.0.1:${port}`;
      await waitForHealth(url, child, () => log);
      nodes.push({
        index,
        url,
        running: () => child.exitCode === null && child.signalCode === null,
        stop: async () => {
          child.kill('SIGTERM');
          await exited(child);
        },
      });
    }

    const port = await freePort();
    const config = path.join(dataDir, 'haproxy.cfg');
    fs.writeFileSync(config, haproxyConfig(port, nodes));
    let log = '';
    balancer = spawn(haproxy, ['-f', config, '-db'], { stdio: ['ignore', 'pipe', 'pipe'] });
    balancer.stdout?.on('data', (chunk: Buffer) => (log += chunk.toString()));
    balancer.stderr?.on('data', (chunk: Buffer) => (log += chunk.toString()));
    const url = `http://127.0.0.1:${port}`;
    await waitForHealth(url, balancer, () => log);
    return { url, nodes, db, close };
  } catch (err) {
    await close();
    throw err;
  }
}

/**
 * Round robin over the processes, health-checked every 200 ms. WebSocket connections need no
 * stickiness; the cookie keeps a long-polling client (the fallback transport) on the process that
 * holds its Engine.IO session. A connection refused by a stopped process is tried on another.
 */
export function haproxyConfig(port: number, nodes: readonly { index: number; url: string }[]): string {
  const servers = nodes.map((node) => {
    const { hostname, port: nodePort } = new URL(node.url);
    return `  server s${node.index} ${hostname}:${nodePort} check inter 200ms fall 1 rise 1 cookie s${node.index}`;
  });
  const placement = nodes.map((node) => `  use-server s${node.index} if { urlp(kavrim_node) -m str ${node.index} }`);
  return [
    'global',
    '  maxconn 4096',
    'defaults',
    '  mode http',
    '  timeout connect 2s',
    '  timeout client 60s',
    '  timeout server 60s',
    '  timeout tunnel 1h',
    '  retries 2',
    '  option redispatch',
    'frontend kavrim',
    `  bind 127.0.0.1:${port}`,
    '  default_backend services',
    'backend services',
    '  balance roundrobin',
    // The services answer only their own host names, so the check names one.
    '  option httpchk',
    '  http-check send meth GET uri /api/v1/health ver HTTP/1.1 hdr Host 127.0.0.1',
    '  cookie kavrim_node insert indirect nocache',
    ...placement,
    ...servers,
    '',
  ].join('\n');
}
