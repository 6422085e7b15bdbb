import { describe, expect, it } from 'vitest';
import { rightPanelHidden, rightPanelKind } from './RightPanel';
import { matchesBinding } from './shortcuts';

describe('right panel', () => {
  it.each<[string | null, boolean, string | null, number, string | null]>([
    ['s1', true, null, 0, 'members'],
    ['s1', false, null, 0, null],
    [null, true, 'dm1', 2, 'profile'],
    [null, true, 'dm1', 1, 'profile'],
    [null, true, 'group', 3, 'activeNow'],
    [null, true, null, 0, 'activeNow'],
  ])('server %s, member list %s, conversation %s of %i members: %s', (server, visible, conv, members, kind) => {
    expect(rightPanelKind(server, visible, conv, members)).toBe(kind);
  });

  it.each([
    ['/profile', true],
    ['/stars', true],
    ['/shop', true],
    ['/legal/kvkk', true],
    ['/lfg', false],
    ['/', false],
    ['/channels', false],
    ['/shopping', false],
  ])('%s hides it: %s', (path, hidden) => expect(rightPanelHidden(path)).toBe(hidden));
});

describe('shortcut bindings', () => {
  const key = (init: KeyboardEventInit) => new KeyboardEvent('keydown', init);
  it.each<[string, KeyboardEventInit, boolean]>([
    ['Ctrl+K', { key: 'k', ctrlKey: true }, true],
    ['Ctrl+K', { key: 'K', metaKey: true }, true],
    ['Ctrl+K', { key: 'k' }, false],
    ['Ctrl+K', { key: 'k', ctrlKey: true, shiftKey: true }, false],
    ['Ctrl+Shift+M', { key: 'M', ctrlKey: true, shiftKey: true }, true],
    ['KeyV', { key: 'v', code: 'KeyV' }, true],
    ['KeyV', { key: 'v', code: 'KeyV', altKey: true }, false],
  ])('%s against %j: %s', (binding, init, matches) => expect(matchesBinding(key(init), binding)).toBe(matches));
});
