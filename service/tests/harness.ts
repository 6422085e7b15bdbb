import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { loadConfig, type ServiceConfig } from '../src/config.js';
import { startService, type RunningService } from '../src/server.js';

export interface TestService extends RunningService {
  dataDir: string;
}

/** Starts the real service on a free port with a fresh data folder. */
export async function startTestService(
  overrides: Partial<ServiceConfig> = {},
  options: { logStream?: NodeJS.WritableStream } = {},
): Promise<TestService> {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-service-'));
  process.env.KAVRIM_LOG = '0';
  const config = { ...loadConfig({}), port: 0, dataDir, dev: true, uiDir: null, ...overrides };
  const service = await startService(config, options);
  return {
    ...service,
    dataDir,
    close: async () => {
      await service.close();
      fs.rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
