import { describe, expect, it, vi } from 'vitest';
import { DEEPFILTER_FILES, pickSuppressor } from './suppressor';

// The suppressor package subclasses AudioWorkletNode when it loads; the DOM of the tests has none.
vi.hoisted(() => {
  const scope = globalThis as { AudioWorkletNode?: unknown };
  scope.AudioWorkletNode ??= class {};
});

/** HEAD answers: the files present (any other path gets the page's HTML fallback or a 404). */
function files(present: string[], fallback: 'html' | 404) {
  const seen: string[] = [];
  const load = (url: string | URL | Request) => {
    seen.push(String(url));
    const found = present.some((name) => String(url).endsWith(name));
    return Promise.resolve(
      found
        ? new Response(null, { status: 200, headers: { 'content-type': 'application/octet-stream' } })
        : fallback === 'html'
          ? new Response(null, { status: 200, headers: { 'content-type': 'text/html' } })
          : new Response(null, { status: 404 }),
    );
  };
  return { load: load as typeof fetch, seen };
}

const all = Object.values(DEEPFILTER_FILES);

describe('choosing the noise suppressor', () => {
  it.each([
    ['all DeepFilterNet3 files present', all, 404, 'deepfilternet3'],
    ['nothing placed, the page answers HTML for unknown paths', [], 'html', 'rnnoise'],
    ['nothing placed, 404', [], 404, 'rnnoise'],
    ['the model missing', [DEEPFILTER_FILES.runtime, DEEPFILTER_FILES.worklet], 404, 'rnnoise'],
  ] as const)('%s → %s', async (_, present, fallback, name) => {
    const { load, seen } = files([...present], fallback);
    expect((await pickSuppressor('/deepfilter', load)).name).toBe(name);
    expect(seen.sort()).toEqual(all.map((f) => `/deepfilter/${f}`).sort());
  });

  it('a HEAD request that fails counts as absent', async () => {
    const load = (() => Promise.reject(new TypeError('offline'))) as typeof fetch;
    expect((await pickSuppressor('/deepfilter', load)).name).toBe('rnnoise');
  });
});
