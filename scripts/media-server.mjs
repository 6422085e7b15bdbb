#!/usr/bin/env node
// The local LiveKit media server's files in a data folder: its API key and secret (generated on
// first use, never built in) and its configuration (loopback only, single node, no Redis).
//
//   node scripts/media-server.mjs keys <dataDir>
//     prints "<apiKey> <apiSecret>" (creating <dataDir>/media-server/keys.json when missing)
//   node scripts/media-server.mjs config <dataDir> <port> <webhookUrl>
//     writes <dataDir>/media-server/livekit.yaml and prints its path
//
// The server then runs as `build/media-server/livekit-server --config <path>`.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const MEDIA_SERVER_BINARY = path.resolve(
  path.dirname(fileURLToPath(import.meta.url)),
  '..',
  'build',
  'media-server',
  'livekit-server',
);

function folderOf(dataDir) {
  const folder = path.join(dataDir, 'media-server');
  fs.mkdirSync(folder, { recursive: true, mode: 0o700 });
  return folder;
}

/** The key pair of this data folder, created at first use (readable by the owner only). */
export function mediaServerKeys(dataDir) {
  const file = path.join(folderOf(dataDir), 'keys.json');
  if (fs.existsSync(file)) {
    const keys = JSON.parse(fs.readFileSync(file, 'utf8'));
    if (typeof keys.apiKey === 'string' && typeof keys.apiSecret === 'string') return keys;
  }
  const keys = {
    apiKey: `K${crypto.randomBytes(8).toString('hex')}`,
    apiSecret: crypto.randomBytes(32).toString('base64url'),
  };
  fs.writeFileSync(file, JSON.stringify(keys), { mode: 0o600 });
  return keys;
}

/**
 * Writes the server's configuration: signalling on 127.0.0.1:<port>, media over UDP <port>+2 on
 * loopback only, webhooks to the service. Returns the file's path.
 */
export function writeMediaServerConfig(dataDir, port, webhookUrl) {
  const { apiKey, apiSecret } = mediaServerKeys(dataDir);
  const yaml = [
    `port: ${port}`,
    'bind_addresses: ["127.0.0.1"]',
    'rtc:',
    // ICE over TCP would listen on every interface: off, media goes over the loopback UDP port.
    '  tcp_port: 0',
    `  udp_port: ${port + 2}`,
    '  use_external_ip: false',
    '  node_ip: 127.0.0.1',
    '  enable_loopback_candidate: true',
    '  interfaces:',
    '    includes: ["lo"]',
    'room:',
    '  empty_timeout: 60',
    '  departure_timeout: 5',
    'keys:',
    `  ${apiKey}: ${apiSecret}`,
    'webhook:',
    `  api_key: ${apiKey}`,
    '  urls:',
    `    - ${JSON.stringify(webhookUrl)}`,
    'logging:',
    '  level: warn',
    '',
  ].join('\n');
  const file = path.join(folderOf(dataDir), 'livekit.yaml');
  fs.writeFileSync(file, yaml, { mode: 0o600 });
  fs.chmodSync(file, 0o600);
  return file;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [command, dataDir, port, webhookUrl] = process.argv.slice(2);
  if (command === 'keys' && dataDir) {
    const { apiKey, apiSecret } = mediaServerKeys(dataDir);
    console.log(`${apiKey} ${apiSecret}`);
  } else if (command === 'config' && dataDir && Number.isInteger(Number(port)) && webhookUrl) {
    console.log(writeMediaServerConfig(dataDir, Number(port), webhookUrl));
  } else {
    console.error('usage: media-server.mjs keys <dataDir> | config <dataDir> <port> <webhookUrl>');
    process.exit(2);
  }
}
