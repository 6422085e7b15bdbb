import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { ConfigError } from '../config.js';

const MIN_STORED_LENGTH = 64;

/**
 * The token signing secret: the configured one, else the one stored in the data folder,
 * else a fresh random one written there (readable by the owner only). There is no built-in value.
 */
export function loadTokenSecret(configured: string | null, dataDir: string): Uint8Array {
  if (configured) return new TextEncoder().encode(configured);
  const file = path.join(dataDir, 'secrets', 'token-secret');
  if (fs.existsSync(file)) {
    const stored = fs.readFileSync(file, 'utf8').trim();
    if (stored.length >= MIN_STORED_LENGTH) return new TextEncoder().encode(stored);
    // Replacing it would sign everyone out and hide whatever damaged the file: say so and stop.
    throw new ConfigError(
      `The token secret in ${file} is too short (${stored.length} characters, at least ${MIN_STORED_LENGTH}): ` +
        'put a longer random one there, or remove the file to have a new one generated (this signs everyone out)',
    );
  }
  fs.mkdirSync(path.dirname(file), { recursive: true, mode: 0o700 });
  const fresh = crypto.randomBytes(48).toString('base64url');
  fs.writeFileSync(file, `${fresh}\n`, { mode: 0o600 });
  return new TextEncoder().encode(fresh);
}
