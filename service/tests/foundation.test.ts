import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { loadConfig } from '../src/config.js';
import { startService } from '../src/server.js';
import { sharedBackends, startTestService, type TestService } from './harness.js';

describe('service foundation over HTTP', () => {
  let svc: TestService;
  let uiDir: string;

  beforeAll(async () => {
    uiDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-ui-'));
    fs.writeFileSync(path.join(uiDir, 'index.html'), '<!doctype html><title>Kavrim</title>');
    fs.writeFileSync(path.join(uiDir, 'app.js'), 'console.log(1)');
    svc = await startTestService({ uiDir });
  });
  afterAll(async () => {
    await svc.close();
    fs.rmSync(uiDir, { recursive: true, force: true });
  });

  it('answers health', async () => {
    const res = await fetch(`${svc.url}/api/v1/health`);
    expect(res.status).toBe(200);
    expect(await res.json()).toEqual({ status: 'ok' });
  });

  it('creates the database in the data folder, or none there on PostgreSQL', () => {
    expect(fs.existsSync(path.join(svc.dataDir, 'kavrim.sqlite'))).toBe(sharedBackends.databaseUrl === null);
  });

  it.each([['/'], ['/login'], ['/channels/abc/def']])('serves the page for client route %s', async (route) => {
    const res = await fetch(`${svc.url}${route}`);
    expect(res.status).toBe(200);
    expect(res.headers.get('content-type')).toMatch(/text\/html/);
    expect(await res.text()).toContain('<title>Kavrim</title>');
  });

  it('serves built files as they are', async () => {
    const res = await fetch(`${svc.url}/app.js`);
    expect(await res.text()).toBe('console.log(1)');
  });

  it('answers unknown API paths with the error body', async () => {
    const res = await fetch(`${svc.url}/api/v1/nothing-here`);
    expect(res.status).toBe(404);
    expect(await res.json()).toEqual({
      statusCode: 404,
      message: 'Route GET /api/v1/nothing-here not found',
      code: 'NOT_FOUND',
    });
  });
});

describe('service start-up faults', () => {
  it('refuses a taken port with a clear message', async () => {
    const blocker = net.createServer();
    await new Promise<void>((resolve) => blocker.listen(0, '127.0.0.1', resolve));
    const port = (blocker.address() as net.AddressInfo).port;
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-port-'));
    try {
      const config = { ...loadConfig({}), port, dataDir, uiDir: null };
      await expect(startService(config)).rejects.toThrow(`Port ${port} on 127.0.0.1 is already in use`);
    } finally {
      blocker.close();
      fs.rmSync(dataDir, { recursive: true, force: true });
    }
  });

  it('refuses a data folder it cannot write', async () => {
    const parent = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-ro-'));
    // A plain file where the folder should be cannot be made into a folder, even as root.
    const dataDir = path.join(parent, 'blocked');
    fs.writeFileSync(dataDir, '');
    try {
      const config = { ...loadConfig({}), port: 0, dataDir, uiDir: null };
      await expect(startService(config)).rejects.toThrow(`The data folder ${dataDir} is not writable`);
    } finally {
      fs.rmSync(parent, { recursive: true, force: true });
    }
  });

  it.each([['abc'], ['70000'], ['-1']])('rejects KAVRIM_PORT=%s', (value) => {
    expect(() => loadConfig({ KAVRIM_PORT: value })).toThrow('KAVRIM_PORT must be a port number');
  });
});
