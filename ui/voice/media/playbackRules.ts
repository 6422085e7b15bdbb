/** Playback quieter in crowded rooms: n participants, the own user included. */
export function crowdFactor(n: number): number {
  if (n <= 3) return 1;
  if (n <= 10) return 0.9;
  if (n <= 25) return 0.8;
  return 0.7;
}

export interface PlaybackInput {
  deafened: boolean;
  /** The stored per-user volume in percent, or undefined when none is stored. */
  userVolume: number | undefined;
  outputVolume: number;
  participantCount: number;
}

/**
 * How loud one remote participant plays: `element` is the media element's volume (0..1) and
 * `boost` the gain of the extra graph above 100 %, or null when none is needed.
 */
export function playbackOf(input: PlaybackInput): { element: number; boost: number | null } {
  if (input.deafened) return { element: 0, boost: null };
  const v =
    input.userVolume !== undefined
      ? input.userVolume / 100
      : (input.outputVolume / 100) * crowdFactor(input.participantCount);
  const element = Math.min(1, Math.max(0, v));
  return { element, boost: v > 1 ? v : null };
}

/** The microphone's bitrate ceiling for a room of n participants. */
export function bitrateCeiling(maxAudioBitrate: number | undefined, n: number): number {
  const base = maxAudioBitrate ?? 64000;
  if (n > 30) return 48000;
  if (n > 15) return Math.round(base * 0.7);
  if (n > 5) return Math.round(base * 0.85);
  return base;
}
