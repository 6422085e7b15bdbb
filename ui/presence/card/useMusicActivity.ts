import { useEffect, useState } from 'react';
import type { MusicActivity, MusicPlatform, UserStatus } from '@kavrim/contract';
import { positionAfterTick, PROGRESS_TICK_MS } from '../music/progress';
import { presenceApi } from '../api/presenceApi';

export const MUSIC_POLL_MS = 30_000;

export interface ShownMusic {
  platform: MusicPlatform;
  activity: MusicActivity;
  /** The displayed position, advanced every second while playing. */
  positionMs: number;
}

/**
 * The music of a viewed user: both platforms asked at once and every 30 s while shown; a failed or
 * empty answer clears that platform; nothing is asked while the user is known to be offline.
 * Spotify wins over YouTube Music.
 */
interface Entry {
  activity: MusicActivity;
  arrivedAt: number;
}

export function useMusicActivity(userId: string, status: UserStatus | undefined): ShownMusic | null {
  const key = `${userId}|${status ?? ''}`;
  const [heard, setHeard] = useState<{ key: string; entries: Partial<Record<MusicPlatform, Entry>> }>({
    key: '',
    entries: {},
  });
  const [shown, setShown] = useState<{ of: Entry | null; positionMs: number }>({ of: null, positionMs: 0 });

  useEffect(() => {
    if (status === 'OFFLINE') return undefined;
    let live = true;
    const put = (platform: MusicPlatform, activity: MusicActivity | null): void => {
      if (!live) return;
      const entry = activity ? { activity, arrivedAt: Date.now() } : undefined;
      setHeard((h) => ({ key, entries: { ...(h.key === key ? h.entries : {}), [platform]: entry } }));
    };
    const ask = (platform: MusicPlatform): void => {
      presenceApi.musicOf(platform, userId).then(
        ({ activity }) => put(platform, activity ?? null),
        () => put(platform, null),
      );
    };
    const poll = (): void => {
      ask('spotify');
      ask('youtube_music');
    };
    poll();
    const timer = setInterval(poll, MUSIC_POLL_MS);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, [key, userId, status]);

  const entries = heard.key === key && status !== 'OFFLINE' ? heard.entries : {};
  const spotify = entries.spotify;

  useEffect(() => {
    if (!spotify) return undefined;
    const timer = setInterval(() => {
      setShown((s) => {
        const base = s.of === spotify ? s.positionMs : spotify.activity.progressMs;
        return { of: spotify, positionMs: positionAfterTick(spotify.activity, base, Date.now() - spotify.arrivedAt) };
      });
    }, PROGRESS_TICK_MS);
    return () => clearInterval(timer);
  }, [spotify]);

  if (spotify) {
    const positionMs = shown.of === spotify ? shown.positionMs : spotify.activity.progressMs;
    return { platform: 'spotify', activity: spotify.activity, positionMs };
  }
  const youtube = entries.youtube_music;
  return youtube
    ? { platform: 'youtube_music', activity: youtube.activity, positionMs: youtube.activity.progressMs }
    : null;
}
