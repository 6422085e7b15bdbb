import { afterEach, describe, expect, it, vi } from 'vitest';
import { PANEL_WIDTH_KEY, readPanelWidth, storePanelWidth } from './panelWidth';

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('right panel width', () => {
  it.each<[string | null, number]>([
    [null, 240],
    ['500', 280],
    ['100', 200],
    ['230', 230],
    ['250.5', 250.5],
    ['wide', 240],
    ['', 240],
    ['Infinity', 240],
  ])('stored %j reads as %i', (stored, expected) => {
    if (stored !== null) localStorage.setItem(PANEL_WIDTH_KEY, stored);
    expect(readPanelWidth()).toBe(expected);
  });

  it('stores the clamped width as a decimal number', () => {
    storePanelWidth(320);
    expect(localStorage.getItem(PANEL_WIDTH_KEY)).toBe('280');
  });

  it('falls back to 240 and stores nothing when storage fails', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('blocked');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('blocked');
    });
    expect(readPanelWidth()).toBe(240);
    expect(() => storePanelWidth(250)).not.toThrow();
  });
});
