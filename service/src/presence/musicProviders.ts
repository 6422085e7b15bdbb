import type { MusicActivity, MusicPlatform, StandInTrackBody } from '@kavrim/contract';

/** Where the track a user is hearing on one platform comes from. */
export interface MusicProvider {
  activityOf(userId: string): Promise<MusicActivity | null>;
}

interface PlayingTrack {
  track: StandInTrackBody;
  /** Position when the track was set, and when. */
  progressMs: number;
  setAt: number;
}

/**
 * The local stand-in for the music platforms: it plays exactly what the development endpoint told
 * it for a user (nothing otherwise) and advances the position with the clock while playing, as a
 * real platform would. Held in this process's memory; it never pretends to reach a real platform.
 */
export class LocalMusicStandIn implements MusicProvider {
  private readonly playing = new Map<string, PlayingTrack>();

  constructor(
    readonly platform: MusicPlatform,
    private readonly now: () => number = Date.now,
  ) {}

  play(userId: string, track: StandInTrackBody): void {
    this.playing.set(userId, { track, progressMs: track.progressMs ?? 0, setAt: this.now() });
  }

  stop(userId: string): void {
    this.playing.delete(userId);
  }

  async activityOf(userId: string): Promise<MusicActivity | null> {
    const entry = this.playing.get(userId);
    if (!entry) return null;
    const { track } = entry;
    const isPlaying = track.isPlaying ?? true;
    const elapsed = isPlaying ? this.now() - entry.setAt : 0;
    const progressMs = Math.min(entry.progressMs + elapsed, track.durationMs);
    return {
      gameName: track.title,
      ...(track.artist !== undefined ? { details: track.artist } : {}),
      ...(track.imageUrl !== undefined ? { imageUrl: track.imageUrl } : {}),
      ...(track.trackUrl !== undefined ? { trackUrl: track.trackUrl } : {}),
      ...(this.platform === 'spotify' && track.album !== undefined ? { state: track.album } : {}),
      isPlaying,
      progressMs,
      durationMs: track.durationMs,
    };
  }
}

/** One stand-in per platform; a real adapter would take a platform's place where configured. */
export function musicStandIns(): Record<MusicPlatform, LocalMusicStandIn> {
  return { spotify: new LocalMusicStandIn('spotify'), youtube_music: new LocalMusicStandIn('youtube_music') };
}
