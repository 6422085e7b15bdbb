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

  it('a restart after a media reconnection builds a new chain on the new raw track', async () => {
    const log: string[] = [];
    const processor = microphoneProcessor({
      suppressor: () => null,
      inputGain: () => 100,
      onTrouble: () => {},
      makeChain: () => {
        const n = log.filter((e) => e.startsWith('build')).length + 1;
        return {
          getProcessedStream: (input: MediaStream) => {
            const track = (input as unknown as { tracks: MediaStreamTrack[] }).tracks[0];
            log.push(`build${n}:${track?.id}`);
            return Promise.resolve({ getAudioTracks: () => [processed] } as unknown as MediaStream);
          },
          setInputGain: (percent: number) => log.push(`gain${n}:${percent}`),
          destroy: () => log.push(`destroy${n}`),
        };
      },
    });
    const newRaw = { kind: 'audio', id: 'raw2' } as unknown as MediaStreamTrack;
    await processor.start(raw);
    // LiveKit restarts a track's processor this way when it republishes after a full reconnection.
    await processor.stop();
    await processor.start(newRaw);
    processor.setInputGain(150);
    expect(log).toEqual(['build1:raw', 'gain1:100', 'destroy1', 'build2:raw2', 'gain2:100', 'gain2:150']);
  });
});
