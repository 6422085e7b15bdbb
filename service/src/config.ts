import path from 'node:path';

/** Run-time settings of the service, read once from the environment. */
export interface ServiceConfig {
  host: string;
  port: number;
  dataDir: string;
  /** Enables development-only endpoints (outbox and the like). */
  dev: boolean;
  /** Folder of the built front end served to browsers; null serves none. */
  uiDir: string | null;
  /** Page origins other than the service's own that may call the API. */
  corsOrigins: string[];
}

export class ConfigError extends Error {}

export function loadConfig(env: NodeJS.ProcessEnv = process.env): ServiceConfig {
  const port = env.KAVRIM_PORT === undefined || env.KAVRIM_PORT === '' ? 7420 : Number(env.KAVRIM_PORT);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    throw new ConfigError(`KAVRIM_PORT must be a port number between 0 and 65535, got "${env.KAVRIM_PORT}"`);
  }
  return {
    host: env.KAVRIM_HOST || '127.0.0.1',
    port,
    dataDir: path.resolve(env.KAVRIM_DATA_DIR || 'var'),
    dev: env.KAVRIM_DEV === '1',
    uiDir: env.KAVRIM_UI_DIR === undefined ? defaultUiDir() : env.KAVRIM_UI_DIR || null,
    corsOrigins: (env.KAVRIM_CORS_ORIGINS ?? 'kavrim-app://localhost,http://localhost:1420,http://127.0.0.1:1420')
      .split(',')
      .map((o) => o.trim())
      .filter(Boolean),
  };
}

function defaultUiDir(): string {
  // dist/src/config.js -> <repo>/ui/dist
  return path.resolve(import.meta.dirname, '..', '..', '..', 'ui', 'dist');
}
