// Voice rooms: admission, media tokens, rosters and moderation.

/** Limits the service sends with a media token; every field may be absent. */
export interface QualityLimits {
  /** Microphone encoding ceiling in bits per second (64000 when absent). */
  maxAudioBitrate?: number;
  maxVideoWidth?: number;
  maxVideoHeight?: number;
  maxVideoFps?: number;
}

/** Answer of `POST /voice/token`. `configured` is false when the service has no media server. */
export interface VoiceToken {
  token: string;
  url: string;
  configured: boolean;
  qualityLimits: QualityLimits;
}

/** `POST /voice/token`. */
export interface VoiceTokenRequest {
  channelId: string;
}

/** `POST /voice/channels/{targetChannelId}/move-user`. */
export interface VoiceMoveUserRequest {
  targetUserId: string;
  fromChannelId: string;
}

/** `POST /voice/channels/{channelId}/mute-user` and `/kick-user`. */
export interface VoiceModerateUserRequest {
  userId: string;
}

/** Answer of join, leave, move, mute and kick. */
export interface VoiceResult {
  success: true;
}

/** The media room of a voice channel (one room per channel). */
export function voiceRoomName(channelId: string): string {
  return `channel-${channelId}`;
}

/** The channel of a media room name, or null when the room is not a channel's. */
export function channelOfVoiceRoom(room: string): string | null {
  return room.startsWith('channel-') && room.length > 'channel-'.length ? room.slice('channel-'.length) : null;
}
