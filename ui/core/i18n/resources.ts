/**
 * Each language folder holds several JSON files, each a tree from the root ({"common": {...}}).
 * They are merged into one table per language, so each subsystem keeps its own texts in its own
 * file without a central list.
 */
export type TextTree = { [name: string]: string | TextTree };

export function mergeTrees(target: TextTree, source: TextTree): TextTree {
  for (const [name, value] of Object.entries(source)) {
    const existing = target[name];
    if (typeof value === 'object' && value && typeof existing === 'object' && existing) {
      mergeTrees(existing, value);
    } else {
      target[name] = typeof value === 'object' && value ? mergeTrees({}, value) : value;
    }
  }
  return target;
}

/** Groups glob results keyed "<…>/locales/<lang>/<file>.json" into one tree per language. */
export function tablesFromModules(modules: Record<string, unknown>): Record<string, TextTree> {
  const tables: Record<string, TextTree> = {};
  for (const path of Object.keys(modules).sort()) {
    const match = /locales\/([^/]+)\/[^/]+\.json$/.exec(path);
    if (!match) continue;
    const mod = modules[path] as { default?: TextTree } | TextTree;
    const tree = ('default' in mod && typeof mod.default === 'object' ? mod.default : mod) as TextTree;
    tables[match[1] as string] = mergeTrees(tables[match[1] as string] ?? {}, tree);
  }
  return tables;
}

export function loadTables(): Record<string, TextTree> {
  return tablesFromModules(import.meta.glob('../../locales/*/*.json', { eager: true }));
}
