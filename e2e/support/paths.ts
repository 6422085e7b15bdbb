import path from 'node:path';

export const repoRoot = path.resolve(import.meta.dirname, '..', '..');
export const serviceMain = path.join(repoRoot, 'service', 'dist', 'src', 'main.js');
export const uiDist = path.join(repoRoot, 'ui', 'dist');
export const hostBinary = process.env.KAVRIM_HOST_BINARY ?? path.join(repoRoot, 'build', 'host', 'kavrim');
