import { describe, expect, it } from 'vitest';
import { bitrateCeiling, crowdFactor, playbackOf } from './playbackRules';

describe('playback rules', () => {
  it.each([
    [1, 1],
    [3, 1],
    [4, 0.9],
    [10, 0.9],
    [11, 0.8],
    [25, 0.8],
    [26, 0.7],
  ])('crowd factor of %i participants is %f', (n, factor) => expect(crowdFactor(n)).toBe(factor));

  it.each([
    [
      '12 people, no own volume',
      { deafened: false, userVolume: undefined, outputVolume: 100, participantCount: 12 },
      0.8,
      null,
    ],
    [
      'a stored 150 % plays full plus a boost',
      { deafened: false, userVolume: 150, outputVolume: 100, participantCount: 12 },
      1,
      1.5,
    ],
    [
      'a stored 50 % ignores the crowd',
      { deafened: false, userVolume: 50, outputVolume: 100, participantCount: 30 },
      0.5,
      null,
    ],
    [
      'output above 100 % is capped at the element',
      { deafened: false, userVolume: undefined, outputVolume: 180, participantCount: 2 },
      1,
      1.8,
    ],
    [
      'deafened is silent whatever is stored',
      { deafened: true, userVolume: 200, outputVolume: 100, participantCount: 2 },
      0,
      null,
    ],
  ] as const)('%s', (_name, input, element, boost) => {
    const out = playbackOf(input);
    expect(out.element).toBeCloseTo(element);
    if (boost === null) expect(out.boost).toBeNull();
    else expect(out.boost).toBeCloseTo(boost);
  });

  it.each([
    [96000, 5, 96000],
    [96000, 6, 81600],
    [96000, 20, 67200],
    [96000, 31, 48000],
    [undefined, 2, 64000],
  ])('bitrate ceiling of base %s with %i people is %i', (base, n, ceiling) =>
    expect(bitrateCeiling(base, n)).toBe(ceiling),
  );
});
