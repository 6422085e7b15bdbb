// Presence records: statuses, the user card's record, custom status and music activity.

import type { SelectableStatus } from './realtime.js';
import type { EquippedItem, UserStatus } from './users.js';

/** Longest custom status text, in characters. */
export const CUSTOM_STATUS_MAX = 128;

/** Body of PATCH /users/{userId} (own id only) as far as presence goes. */
export interface StatusUpdateBody {
  status: SelectableStatus;
}

/** Body of PATCH /users/me/status: null (or only spaces) clears the text. */
export interface CustomStatusBody {
  customStatus: string | null;
}

/** What PATCH /users/me/status answers. */
export interface CustomStatusAnswer {
  customStatus: string | null;
}

/** A user as GET /users/{userId} answers it (the user card), with live presence. */
export interface UserCardRecord {
  id: string;
  username: string;
  displayName: string | null;
  avatarUrl: string | null;
  bio: string | null;
  bannerColor: string | null;
  /** "OFFLINE" while the user has no connection or chose to be invisible. */
  status: UserStatus;
  customStatus: string | null;
  currentActivity: string | null;
  currentActivityDetails: string | null;
  createdAt: string;
  activeAvatarDecoration: EquippedItem | null;
  activeNameColor: EquippedItem | null;
  activeNamePlate: EquippedItem | null;
  activeProfileEffect: EquippedItem | null;
  activeProfileBanner: EquippedItem | null;
  activeChatBubble: EquippedItem | null;
}

export const MUSIC_PLATFORMS = ['spotify', 'youtube_music'] as const;
export type MusicPlatform = (typeof MUSIC_PLATFORMS)[number];

/** The track playing on a music platform, as of the answer. */
export interface MusicActivity {
  /** Track title. */
  gameName: string;
  details?: string;
  imageUrl?: string;
  trackUrl?: string;
  isPlaying: boolean;
  progressMs: number;
  durationMs: number;
  /** Album (Spotify). */
  state?: string;
}

/** Answer of the music activity endpoints; null when nothing plays. */
export interface MusicActivityAnswer {
  activity: MusicActivity | null;
}

/** Body of the local stand-in's "now playing" (development service only). */
export interface StandInTrackBody {
  title: string;
  artist?: string;
  album?: string;
  durationMs: number;
  /** Position at the time of the request; the stand-in advances it while playing. */
  progressMs?: number;
  isPlaying?: boolean;
  trackUrl?: string;
  imageUrl?: string;
}
