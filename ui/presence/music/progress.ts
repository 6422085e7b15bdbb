import type { MusicActivity } from '@kavrim/contract';

/** Period of the displayed position's advance. */
export const PROGRESS_TICK_MS = 1000;

/**
 * The position shown after a tick, `elapsedMs` after the activity arrived (the position shown until
 * then is `shownMs`): its `progressMs` advanced by the time since, while playing a track of known
 * length and only while that is still before the end; otherwise the shown position stays.
 */
export function positionAfterTick(
  activity: Pick<MusicActivity, 'progressMs' | 'durationMs' | 'isPlaying'>,
  shownMs: number,
  elapsedMs: number,
): number {
  if (!activity.isPlaying || activity.durationMs <= 0) return shownMs;
  const advanced = activity.progressMs + elapsedMs;
  return advanced < activity.durationMs ? advanced : shownMs;
}

/** Width of the progress bar in percent, capped at 100. */
export function progressPercent(positionMs: number, durationMs: number): number {
  if (durationMs <= 0) return 0;
  return Math.min(100, (positionMs / durationMs) * 100);
}

/** "m:ss". */
export function formatTrackTime(ms: number): string {
  const total = Math.max(0, Math.floor(ms / 1000));
  return `${Math.floor(total / 60)}:${String(total % 60).padStart(2, '0')}`;
}
