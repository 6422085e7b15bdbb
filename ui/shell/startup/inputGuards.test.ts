import { afterEach, describe, expect, it } from 'vitest';
import { installInputGuards, selectionAllowed, shouldSwallowKey } from './inputGuards';
import { installPageRules } from './pageRules';

const key = (init: KeyboardEventInit) => new KeyboardEvent('keydown', { cancelable: true, bubbles: true, ...init });

afterEach(() => {
  document.body.innerHTML = '';
});

describe('global input guards', () => {
  it.each<[string, KeyboardEventInit, boolean, string | null, boolean]>([
    ['Ctrl+P in a browser', { key: 'p', ctrlKey: true }, false, null, true],
    ['Cmd+P in the host', { key: 'P', metaKey: true }, true, null, true],
    ['F12 in a browser', { key: 'F12' }, false, null, false],
    ['F12 in the host', { key: 'F12' }, true, null, true],
    ['Ctrl+Shift+I in the host', { key: 'I', ctrlKey: true, shiftKey: true }, true, null, true],
    ['Cmd+Shift+J in the host', { key: 'j', metaKey: true, shiftKey: true }, true, null, true],
    ['Ctrl+U in the host', { key: 'u', ctrlKey: true }, true, null, true],
    ['Ctrl+F in the host outside a field', { key: 'f', ctrlKey: true }, true, 'DIV', true],
    ['Ctrl+F in the host inside an input', { key: 'f', ctrlKey: true }, true, 'INPUT', false],
    ['Ctrl+F in the host inside a text area', { key: 'f', ctrlKey: true }, true, 'TEXTAREA', false],
    ['Ctrl+Shift+F in the host', { key: 'F', ctrlKey: true, shiftKey: true }, true, 'DIV', false],
    ['plain typing', { key: 'a' }, true, null, false],
  ])('%s', (_name, init, inHost, focusedTag, swallowed) => {
    const focused = focusedTag ? document.createElement(focusedTag) : null;
    expect(shouldSwallowKey(key(init), inHost, focused)).toBe(swallowed);
  });

  it('selection starts only in fields, editable content, .select-text and code', () => {
    document.body.innerHTML = `
      <div id="plain">text</div><input id="field"/><textarea id="area"></textarea>
      <div contenteditable="true" id="edit"><span id="inner">x</span></div>
      <p class="select-text"><b id="marked">x</b></p><pre id="pre">x</pre><code id="code">x</code>`;
    const by = (id: string) => document.getElementById(id);
    expect(selectionAllowed(by('plain'))).toBe(false);
    expect(selectionAllowed(by('plain')!.firstChild)).toBe(false);
    for (const id of ['field', 'area', 'inner', 'marked', 'pre', 'code']) expect(selectionAllowed(by(id))).toBe(true);
  });

  it('swallows the print key page-wide once installed', () => {
    const remove = installInputGuards(false);
    const e = key({ key: 'p', ctrlKey: true });
    document.body.dispatchEvent(e);
    expect(e.defaultPrevented).toBe(true);
    remove();
  });
});

describe('page-wide rules', () => {
  const fire = (target: Element, type: string) => {
    const e = new Event(type, { bubbles: true, cancelable: true });
    target.dispatchEvent(e);
    return e.defaultPrevented;
  };

  it('suppresses context menus outside text fields, every drag-over, and drops outside drop zones', () => {
    document.body.innerHTML = `<div id="plain"></div><textarea id="area"></textarea>
      <div data-drop-zone id="zone"><span id="inZone"></span></div>`;
    const remove = installPageRules();
    const by = (id: string) => document.getElementById(id)!;
    let zoneHandled = 0;
    by('zone').addEventListener('drop', () => (zoneHandled += 1));

    expect(fire(by('plain'), 'contextmenu')).toBe(true);
    expect(fire(by('area'), 'contextmenu')).toBe(false);
    expect(fire(by('zone'), 'dragover')).toBe(true);
    expect(fire(by('plain'), 'drop')).toBe(true);
    expect(fire(by('inZone'), 'drop')).toBe(false);
    expect(zoneHandled).toBe(1);
    remove();
  });
});
