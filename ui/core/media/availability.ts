import { hostMedia, isInHost } from '../host';
import { HostMediaRoom } from './HostMediaRoom';
import { LiveKitMediaRoom } from './LiveKitMediaRoom';
import type { MediaRoom } from './MediaRoom';
import { mediaSupported } from './support';

/**
 * Where voice can run in this page: "browser" (the page has WebRTC), "host" (the desktop window,
 * whose host has its media engine) or "none".
 */
export type MediaAvailability = 'browser' | 'host' | 'none';

let hostAnswer: Promise<MediaAvailability> | null = null;
let known: MediaAvailability | null = null;

function askHost(): Promise<MediaAvailability> {
  hostAnswer ??= hostMedia.available().then(
    (available): MediaAvailability => (available === true ? 'host' : 'none'),
    (): MediaAvailability => 'none',
  );
  return hostAnswer.then((answer) => (known = answer));
}

/** The answer without waiting, or null while the host has not answered yet. */
export function knownMediaAvailability(): MediaAvailability | null {
  if (mediaSupported()) return 'browser';
  if (!isInHost()) return 'none';
  return known;
}

/** Where voice can run; the host is asked once and its answer kept for the page's lifetime. */
export async function mediaAvailability(): Promise<MediaAvailability> {
  return knownMediaAvailability() ?? askHost();
}

/** The media room for this page, or null where voice cannot run. */
export async function createMediaRoom(): Promise<MediaRoom | null> {
  const availability = await mediaAvailability();
  if (availability === 'browser') return new LiveKitMediaRoom();
  if (availability === 'host') return new HostMediaRoom();
  return null;
}

/** Forgets the host's answer (tests). */
export function forgetMediaAvailability(): void {
  hostAnswer = null;
  known = null;
}
