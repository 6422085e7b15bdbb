// ESLint rule for the direction of dependencies inside ui/: core <- subsystems <- shell.
// - ui/core imports no subsystem folder and not the shell;
// - a subsystem imports another subsystem only through its index.ts, and never the shell.
// Relative imports are resolved against the importing file, so ui/core/settings (a core module) and
// ui/settings (the settings subsystem) are told apart.
import { dirname, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

export const SUBSYSTEMS = [
  'communities',
  'messaging',
  'voice',
  'social',
  'gaming',
  'shop',
  'settings',
  'friends',
  'games',
];

const UI_ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');

/** The top folder of ui/ a path lies in ('core', 'shell', a subsystem, ...), or null outside ui/. */
function areaOf(path) {
  const inside = relative(UI_ROOT, path);
  if (inside.startsWith('..') || inside === '') return null;
  const [top, ...rest] = inside.split(sep);
  return { top, rest: rest.join('/') };
}

/** Why `importer` may not import `target`, or null when it may. */
export function layerViolation(importer, target) {
  const from = areaOf(importer);
  const to = areaOf(target);
  if (!from || !to || from.top === to.top) return null;
  if (from.top === 'core' && (to.top === 'shell' || SUBSYSTEMS.includes(to.top))) {
    return `ui/core imports no subsystem and not the shell (found ui/${to.top}); subsystems plug in through their descriptor.`;
  }
  if (SUBSYSTEMS.includes(from.top)) {
    if (to.top === 'shell') return 'A subsystem does not import the shell; it plugs in through its descriptor.';
    if (SUBSYSTEMS.includes(to.top) && !['', 'index', 'index.ts', 'index.tsx'].includes(to.rest)) {
      return `Import ui/${to.top} through its index.ts.`;
    }
  }
  return null;
}

const importDirection = {
  meta: {
    type: 'problem',
    docs: { description: 'Keeps ui/ dependencies pointing core <- subsystems <- shell.' },
    schema: [],
  },
  create(context) {
    const file = context.filename;
    const check = (node) => {
      const spec = node.source?.value;
      if (typeof spec !== 'string' || !spec.startsWith('.')) return;
      const message = layerViolation(file, resolve(dirname(file), spec));
      if (message) context.report({ node: node.source, message });
    };
    return {
      ImportDeclaration: check,
      ImportExpression: check,
      ExportNamedDeclaration: check,
      ExportAllDeclaration: check,
    };
  },
};

export const layersPlugin = { rules: { 'import-direction': importDirection } };
