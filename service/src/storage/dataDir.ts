import fs from 'node:fs';
import path from 'node:path';
import { ConfigError } from '../config.js';

/** Creates the data folder when missing and proves it writable, or fails with a clear message. */
export function prepareDataDir(dataDir: string): void {
  try {
    fs.mkdirSync(dataDir, { recursive: true });
    const probe = path.join(dataDir, `.write-probe-${process.pid}`);
    fs.writeFileSync(probe, '');
    fs.rmSync(probe);
  } catch (err) {
    const reason = err instanceof Error ? err.message : String(err);
    throw new ConfigError(`The data folder ${dataDir} is not writable: ${reason}`);
  }
}
