// @vitest-environment node
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

const repo = join(__dirname, '..', '..');
const read = (path: string) => readFileSync(join(repo, path), 'utf8');
const versionOf = (path: string) => (JSON.parse(read(path)) as { version?: string }).version;

// The application version is kept in the root package.json. The host's CMake project reads it from
// there (and refuses to configure when src/config/app_config.h differs); the workspaces follow it
// through `npm version <v> --workspaces --include-workspace-root --no-git-tag-version`.
describe('the application version', () => {
  const version = versionOf('package.json');

  it('is set in the root package.json', () => {
    expect(version).toMatch(/^\d+\.\d+\.\d+$/);
  });

  it.each(['ui/package.json', 'service/package.json', 'contract/package.json', 'e2e/package.json'])(
    '%s carries the same',
    (path) => {
      expect(versionOf(path)).toBe(version);
    },
  );

  it('the host derives it and its packaged identity says the same', () => {
    expect(read('host/CMakeLists.txt')).toMatch(
      /string\(JSON KAVRIM_VERSION GET "\$\{KAVRIM_PACKAGE_JSON\}" version\)/,
    );
    const config = read('host/src/config/app_config.h');
    const literal = /kVersion = (?:"([^"]+)"|KAVRIM_VERSION)/.exec(config);
    expect(literal, 'kVersion in app_config.h').not.toBeNull();
    if (literal![1]) expect(literal![1]).toBe(version);
  });
});
