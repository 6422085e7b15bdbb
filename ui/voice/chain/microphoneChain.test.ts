import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { microphoneProcessor, type ChainTrouble } from './microphoneChain';
import type { NoiseSuppressor } from './suppressor';

const processed = { kind: 'audio', id: 'processed' } as unknown as MediaStreamTrack;
const raw = { kind: 'audio', id: 'raw' } as unknown as MediaStreamTrack;
const suppressor: NoiseSuppressor = {
  name: 'test',
  node: () => Promise.reject(new Error('unused')),
  destroy: () => {},
};

beforeEach(() => {
  vi.stubGlobal(
    'MediaStream',
    class {
      constructor(readonly tracks: MediaStreamTrack[]) {}
    },
  );
});
afterEach(() => vi.unstubAllGlobals());

/** A chain that fails when built with a suppressor (`failWith`) or always (`failAlways`). */
function chains(failWith: boolean, failAlways: boolean) {
  const built: (NoiseSuppressor | null)[] = [];
  const gains: number[] = [];
  const make = (s: NoiseSuppressor | null) => {
    built.push(s);
    return {
      getProcessedStream: () =>
        failAlways || (failWith && s)
          ? Promise.reject(new Error('graph failed'))
          : Promise.resolve({ getAudioTracks: () => [processed] } as unknown as MediaStream),
      setInputGain: (percent: number) => gains.push(percent),
      destroy: () => {},
    };
  };
  return { built, gains, make };
}

describe('microphone processor', () => {
  it.each([
    // suppression asked, chain fails with it, chain fails always → troubles, suppressors tried, result
    { ask: true, failWith: false, failAlways: false, troubles: [], tried: [suppressor], ok: true },
    { ask: false, failWith: false, failAlways: false, troubles: [], tried: [null], ok: true },
    { ask: true, failWith: true, failAlways: false, troubles: ['suppressionOff'], tried: [suppressor, null], ok: true },
    { ask: true, failWith: true, failAlways: true, troubles: ['chainOff'], tried: [suppressor, null], ok: false },
    { ask: false, failWith: false, failAlways: true, troubles: ['chainOff'], tried: [null], ok: false },
  ])('suppression $ask, failing $failWith/$failAlways → $troubles', async (c) => {
    const { built, gains, make } = chains(c.failWith, c.failAlways);
    const troubles: ChainTrouble[] = [];
    const processor = microphoneProcessor({
      suppressor: () => (c.ask ? Promise.resolve(suppressor) : null),
      inputGain: () => 80,
      onTrouble: (t) => troubles.push(t),
      makeChain: make,
    });
    const started = processor.start(raw);
    if (c.ok) {
      await expect(started).resolves.toBe(processed);
      expect(gains).toEqual([80]);
    } else await expect(started).rejects.toThrow('graph failed');
    expect(troubles).toEqual(c.troubles);
    expect(built).toEqual(c.tried);
  });

  it('a suppressor that cannot load leaves the chain without it', async () => {
    const { built, make } = chains(false, false);
    const troubles: ChainTrouble[] = [];
    const processor = microphoneProcessor({
      suppressor: () => Promise.reject(new Error('wasm blocked')),
      inputGain: () => 100,
      onTrouble: (t) => troubles.push(t),
      makeChain: make,
    });
    await expect(processor.start(raw)).resolves.toBe(processed);
    expect(built).toEqual([null]);
    expect(troubles).toEqual(['suppressionOff']);
  });
});
