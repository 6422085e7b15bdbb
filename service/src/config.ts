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
  /** Signing secret for access tokens; null makes the service generate one into the data folder. */
  tokenSecret: string | null;
  /** Lifetime of an access token in seconds. */
  accessTokenTtlSeconds: number;
  /** Lifetime of a refresh token (and so of an idle session) in seconds. */
  refreshTokenTtlSeconds: number;
  /** Seconds in which a just-exchanged refresh token still yields the same new pair (simultaneous refreshes). */
  refreshGraceSeconds: number;
  /** Largest accepted JSON body in bytes. */
  bodyLimitBytes: number;
  /** Largest accepted uploaded file in bytes. */
  uploadLimitBytes: number;
  /** Bytes one user may upload in any 24 hours. */
  uploadDailyLimitBytes: number;
  /** Host names (without port) requests may be addressed to; anything else is refused (DNS rebinding). */
  allowedHosts: string[];
  /** Deadlines in milliseconds: request headers, a whole request with its body, a connection without traffic. */
  headersTimeoutMs: number;
  requestTimeoutMs: number;
  idleTimeoutMs: number;
  /** The media (LiveKit) server the browser page may connect to, named in the page's security policy. */
  mediaUrl: string;
  /** Key pair of that media server; null means there is none and voice answers "not configured". */
  mediaKeys: { apiKey: string; apiSecret: string } | null;
  /** The local Google/Steam sign-in stand-in pages. */
  oauthStandIn: boolean;
  /** Throttles of guessing and of clients that call too often. */
  throttle: ThrottleConfig;
  /** Events one realtime connection may send per second (sustained; bursts up to twice that). */
  realtimeEventsPerSecond: number;
  /**
   * Liveness of realtime connections: the transport ping period and how long a pong may take (a
   * client that vanished without closing is dropped after at most their sum), and how long a
   * connection may go without a "presence:heartbeat" before it is dropped.
   */
  realtimePingIntervalMs: number;
  realtimePingTimeoutMs: number;
  presenceHeartbeatTimeoutMs: number;
  /** Fill an empty data folder with the demo world at start. */
  seedDemo: boolean;
  /** Password of the demo accounts; empty generates a random one. */
  demoPassword: string;
  /** postgres://… stores everything in PostgreSQL; null keeps the SQLite file in the data folder. */
  databaseUrl: string | null;
  /** Connections one process keeps open to PostgreSQL. */
  databasePoolSize: number;
  /** redis://… shares realtime fan-out and cross-process state through Redis; null keeps them in the process. */
  redisUrl: string | null;
  /** Prefix of every Redis key and channel, so that several installations can share one Redis. */
  redisPrefix: string;
}

export interface ThrottleConfig {
  /** Failed sign-ins per address in 15 minutes before sign-in is refused for that address. */
  loginFailuresPerAddress: number;
  /** Requests per minute one client (address) may make to each sign-in, code and reset endpoint. */
  authRequestsPerClientPerMinute: number;
  /** One-time codes one address may receive in 24 hours. */
  codesPerAddressPerDay: number;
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
    seedDemo: env.KAVRIM_SEED_DEMO === '1',
    demoPassword: env.KAVRIM_DEMO_PASSWORD ?? '',
    uiDir: env.KAVRIM_UI_DIR === undefined ? defaultUiDir() : env.KAVRIM_UI_DIR || null,
    corsOrigins: (env.KAVRIM_CORS_ORIGINS ?? 'kavrim-app://localhost,http://localhost:1420,http://127.0.0.1:1420')
      .split(',')
      .map((o) => o.trim())
      .filter(Boolean),
    tokenSecret: readSecret(env.KAVRIM_TOKEN_SECRET),
    accessTokenTtlSeconds: readPositiveInt(env, 'KAVRIM_ACCESS_TOKEN_TTL', 15 * 60),
    refreshTokenTtlSeconds: readPositiveInt(env, 'KAVRIM_REFRESH_TOKEN_TTL', 30 * 24 * 60 * 60),
    refreshGraceSeconds: readPositiveInt(env, 'KAVRIM_REFRESH_GRACE', 10),
    bodyLimitBytes: readPositiveInt(env, 'KAVRIM_BODY_LIMIT', 1024 * 1024),
    uploadLimitBytes: readPositiveInt(env, 'KAVRIM_UPLOAD_LIMIT', 25 * 1024 * 1024),
    uploadDailyLimitBytes: readPositiveInt(env, 'KAVRIM_UPLOAD_DAILY_LIMIT', 500 * 1024 * 1024),
    allowedHosts: readAllowedHosts(env.KAVRIM_ALLOWED_HOSTS),
    headersTimeoutMs: readPositiveInt(env, 'KAVRIM_HEADERS_TIMEOUT', 15) * 1000,
    requestTimeoutMs: readPositiveInt(env, 'KAVRIM_REQUEST_TIMEOUT', 300) * 1000,
    idleTimeoutMs: readPositiveInt(env, 'KAVRIM_IDLE_TIMEOUT', 60) * 1000,
    mediaUrl: env.KAVRIM_MEDIA_URL || 'ws://127.0.0.1:7880',
    mediaKeys: readMediaKeys(env),
    oauthStandIn: env.KAVRIM_OAUTH_STANDIN !== '0',
    throttle: {
      loginFailuresPerAddress: readPositiveInt(env, 'KAVRIM_LOGIN_FAILURE_LIMIT', 10),
      authRequestsPerClientPerMinute: readPositiveInt(env, 'KAVRIM_AUTH_RATE_LIMIT', 60),
      codesPerAddressPerDay: readPositiveInt(env, 'KAVRIM_CODES_PER_DAY', 10),
    },
    realtimeEventsPerSecond: readPositiveInt(env, 'KAVRIM_REALTIME_EVENT_RATE', 20),
    realtimePingIntervalMs: readPositiveInt(env, 'KAVRIM_REALTIME_PING_INTERVAL_MS', 25_000),
    realtimePingTimeoutMs: readPositiveInt(env, 'KAVRIM_REALTIME_PING_TIMEOUT_MS', 20_000),
    presenceHeartbeatTimeoutMs: readPositiveInt(env, 'KAVRIM_PRESENCE_HEARTBEAT_TIMEOUT_MS', 180_000),
    databaseUrl: readUrl(env, 'KAVRIM_DATABASE_URL', ['postgres:', 'postgresql:']),
    databasePoolSize: readPositiveInt(env, 'KAVRIM_DATABASE_POOL', 10),
    redisUrl: readUrl(env, 'KAVRIM_REDIS_URL', ['redis:', 'rediss:']),
    redisPrefix: readRedisPrefix(env.KAVRIM_REDIS_PREFIX),
  };
}

function readPositiveInt(env: NodeJS.ProcessEnv, name: string, fallback: number): number {
  const raw = env[name];
  if (raw === undefined || raw === '') return fallback;
  const value = Number(raw);
  if (!Number.isInteger(value) || value <= 0) {
    throw new ConfigError(`${name} must be a whole number above 0, got "${raw}"`);
  }
  return value;
}

function readUrl(env: NodeJS.ProcessEnv, name: string, protocols: string[]): string | null {
  const raw = env[name];
  if (raw === undefined || raw === '') return null;
  let protocol = '';
  try {
    protocol = new URL(raw).protocol;
  } catch {
    // reported below without echoing the value: it may hold a password
  }
  if (!protocols.includes(protocol)) {
    throw new ConfigError(`${name} must be a ${protocols.map((p) => `${p}//`).join(' or ')} address`);
  }
  return raw;
}

function readMediaKeys(env: NodeJS.ProcessEnv): ServiceConfig['mediaKeys'] {
  const apiKey = env.KAVRIM_MEDIA_API_KEY ?? '';
  const apiSecret = env.KAVRIM_MEDIA_API_SECRET ?? '';
  if (apiKey === '' && apiSecret === '') return null;
  if (apiKey === '' || apiSecret === '') {
    throw new ConfigError('KAVRIM_MEDIA_API_KEY and KAVRIM_MEDIA_API_SECRET are set together or not at all');
  }
  return { apiKey, apiSecret };
}

function readRedisPrefix(raw: string | undefined): string {
  if (raw === undefined || raw === '') return 'kavrim';
  if (!/^[A-Za-z0-9_.-]{1,64}$/.test(raw)) {
    throw new ConfigError('KAVRIM_REDIS_PREFIX may hold only letters, digits, ".", "_" and "-" (at most 64)');
  }
  return raw;
}

/** Loopback names by default; a public deployment names its own (comma-separated, no ports). */
function readAllowedHosts(raw: string | undefined): string[] {
  const names = (raw ?? 'localhost,127.0.0.1,[::1]')
    .split(',')
    .map((name) => name.trim().toLowerCase())
    .filter(Boolean);
  for (const name of names) {
    if (!/^(\[[0-9a-f:.]+\]|[a-z0-9.-]+)$/.test(name)) {
      throw new ConfigError(
        `KAVRIM_ALLOWED_HOSTS holds "${name}", which is not a host name (give names without ports)`,
      );
    }
  }
  return names;
}

function readSecret(raw: string | undefined): string | null {
  if (raw === undefined || raw === '') return null;
  // HS256 wants at least as many key bytes as the hash gives.
  if (Buffer.byteLength(raw) < 32) throw new ConfigError('KAVRIM_TOKEN_SECRET must be at least 32 characters long');
  return raw;
}

function defaultUiDir(): string {
  // dist/src/config.js -> <repo>/ui/dist
  return path.resolve(import.meta.dirname, '..', '..', '..', 'ui', 'dist');
}
