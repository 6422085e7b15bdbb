import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
// @ts-expect-error plain ES module without types
import { layerViolation } from './eslint-layers.mjs';

const ui = resolve(__dirname, '..');
const at = (path: string) => resolve(ui, path);

describe('the direction of imports in ui/', () => {
  it.each([
    ['core/auth/AuthStore.ts', 'core/settings/index.ts', null],
    ['core/realtime/index.ts', 'settings/index.ts', /ui\/core imports no subsystem/],
    ['core/realtime/index.ts', 'shell/slots.tsx', /ui\/core imports no subsystem and not the shell/],
    ['communities/store/a.ts', 'communities/api/b.ts', null],
    ['communities/store/a.ts', 'messaging', null],
    ['communities/store/a.ts', 'messaging/index.ts', null],
    ['communities/store/a.ts', 'messaging/store/dmStore.ts', /through its index\.ts/],
    ['communities/store/a.ts', 'shell/slots.tsx', /does not import the shell/],
    ['communities/store/a.ts', 'core/subsystem/index.ts', null],
    ['shell/plugins.ts', 'communities/index.ts', null],
  ])('%s importing %s', (importer, target, expected) => {
    const found = layerViolation(at(importer), at(target)) as string | null;
    if (expected === null) expect(found).toBeNull();
    else expect(found).toMatch(expected);
  });
});
