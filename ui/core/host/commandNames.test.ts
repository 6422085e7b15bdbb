// @vitest-environment node
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

const hostSource = join(__dirname, '..', '..', '..', 'host', 'src');
/** The folders whose .cpp files register bridge commands: the app's own and the media engine's. */
const hostFolders = ['app', 'media'].map((folder) => join(hostSource, folder));

/** Commands the host registers in host/src/{app,media}/*.cpp: router.add("…"), name tables and name loops. */
function hostCommandNames(): Set<string> {
  const names = new Set<string>();
  const files = hostFolders.flatMap((folder) =>
    readdirSync(folder)
      .filter((f) => f.endsWith('.cpp'))
      .map((f) => join(folder, f)),
  );
  for (const file of files) {
    const source = readFileSync(file, 'utf8');
    for (const [, name] of source.matchAll(/router\.add\(\s*"([a-z_.]+)"/g)) names.add(name!);
    // {"window.maximize", [](...) ...}: a table of simple operations.
    for (const [, name] of source.matchAll(/\{\s*"([a-z_]+\.[a-z_]+)",\s*\[/g)) names.add(name!);
    // for (const char* name : {"updater.check", ...}) router.add(name, ...)
    for (const [, list] of source.matchAll(/for \(const char\* \w+ : \{([^}]*)\}\)/g)) {
      for (const [, name] of list!.matchAll(/"([a-z_.]+)"/g)) names.add(name!);
    }
    // constexpr const char* kName = "automation.send_to_channel";
    for (const [, name] of source.matchAll(/constexpr const char\* k\w+ = "([a-z_]+\.[a-z_]+)"/g)) names.add(name!);
  }
  return names;
}

/** Commands the page invokes by name: the typed wrappers, and the bridge script's own event.emit. */
function uiCommandNames(): Set<string> {
  const wrappers = readFileSync(join(__dirname, 'commands.ts'), 'utf8');
  return new Set([...wrappers.matchAll(/invoke<[^>]*>\('([a-z_.]+)'/g)].map((m) => m[1]!));
}

/** Registered by the host for other callers than the page's wrappers. */
const NOT_FOR_THE_PAGE = new Map([['event.emit', "the injected bridge script's emit()"]]);
/** "automation.*" commands exist only with --automation, for the end-to-end driver. */
const forTheDriver = (name: string) => name.startsWith('automation.');

describe('host command names', () => {
  const host = hostCommandNames();
  const ui = uiCommandNames();

  it('reads both lists', () => {
    expect(host.size).toBeGreaterThan(30);
    expect(ui.size).toBeGreaterThan(30);
    expect(host).toContain('set_window_mode');
  });

  it('every command the page invokes is registered by the host', () => {
    expect([...ui].filter((name) => !host.has(name))).toEqual([]);
  });

  it('every command the host registers has a typed wrapper, or is listed as meant for another caller', () => {
    const unwrapped = [...host].filter((name) => !ui.has(name) && !NOT_FOR_THE_PAGE.has(name) && !forTheDriver(name));
    expect(unwrapped).toEqual([]);
    for (const name of NOT_FOR_THE_PAGE.keys()) expect(host).toContain(name);
  });
});
