import { AccessToken, RoomServiceClient, TrackSource, WebhookReceiver, type WebhookEvent } from 'livekit-server-sdk';
import type { ServiceConfig } from '../config.js';

/** What a member may do in a room, from their switches in that channel. */
export interface MediaGrants {
  speak: boolean;
  shareScreen: boolean;
}

/** Token lifetime: long enough for a session, short enough that a revoked switch soon stops counting. */
const TOKEN_TTL_SECONDS = 6 * 60 * 60;

/**
 * The LiveKit media server as the voice domain uses it: room tokens, removing a participant, and
 * checking the server's signed webhooks. Null when the service has no media server configured.
 */
export class MediaServer {
  private readonly rooms: RoomServiceClient;
  private readonly webhooks: WebhookReceiver;

  constructor(
    readonly url: string,
    private readonly keys: { apiKey: string; apiSecret: string },
  ) {
    this.rooms = new RoomServiceClient(httpUrlOf(url), keys.apiKey, keys.apiSecret);
    this.webhooks = new WebhookReceiver(keys.apiKey, keys.apiSecret);
  }

  /** A token for `room` whose identity is the user id; publishing follows the grants. */
  async token(room: string, identity: string, name: string, grants: MediaGrants): Promise<string> {
    const sources = [
      ...(grants.speak ? [TrackSource.MICROPHONE, TrackSource.CAMERA] : []),
      ...(grants.shareScreen ? [TrackSource.SCREEN_SHARE, TrackSource.SCREEN_SHARE_AUDIO] : []),
    ];
    const token = new AccessToken(this.keys.apiKey, this.keys.apiSecret, { identity, name, ttl: TOKEN_TTL_SECONDS });
    token.addGrant({
      room,
      roomJoin: true,
      canSubscribe: true,
      canPublish: sources.length > 0,
      canPublishSources: sources,
      canPublishData: true,
    });
    return token.toJwt();
  }

  /** Ends a participant's media connection; a room or participant that is already gone is fine. */
  async remove(room: string, identity: string): Promise<void> {
    try {
      await this.rooms.removeParticipant(room, identity);
    } catch {
      // not in the room (any more)
    }
  }

  /** A webhook's event when its signature is this server's; otherwise null. */
  async readWebhook(body: string, authorization: string | undefined): Promise<WebhookEvent | null> {
    if (!authorization) return null;
    try {
      return await this.webhooks.receive(body, authorization);
    } catch {
      return null;
    }
  }
}

export function mediaServerOf(config: ServiceConfig): MediaServer | null {
  return config.mediaKeys ? new MediaServer(config.mediaUrl, config.mediaKeys) : null;
}

function httpUrlOf(url: string): string {
  return url.replace(/^ws(s?):\/\//, 'http$1://');
}
