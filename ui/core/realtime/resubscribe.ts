import type { RealtimeGateway } from './RealtimeGateway';

/** What a new connection must restore, read from the stores that know it. */
export interface ResubscriptionSources {
  /** The channel open in the channel view (`ServerStore`). */
  activeChannelId(): string | null;
  /** The open DM conversation (`DmStore`). */
  activeDmChannelId(): string | null;
  /** Joins the connected voice session's channel again (`VoiceStore` and the voice service). */
  rejoinVoice(): Promise<void>;
  /** Voice and video channels of the active server (`ServerStore`). */
  mediaChannelIds(): readonly string[];
  /** Fetches one channel's voice participants and stores them (`ServerStore`). */
  refreshParticipants(channelId: string): Promise<void>;
  /**
   * Runs after the rooms above are asked for again: the message stores fetch what arrived while the
   * connection was down (`MessageStore`).
   */
  catchUp?(): Promise<void>;
}

/**
 * The connect listener that puts a connection back where the views expect it: the active channel
 * and conversation rooms, the voice session, and fresh participant lists. Voice failures are
 * ignored; the stores keep what they had.
 */
export function createResubscriber(gateway: RealtimeGateway, sources: ResubscriptionSources): () => Promise<void> {
  return async () => {
    const channelId = sources.activeChannelId();
    if (channelId) gateway.emit('channel:join', { channelId });
    const dmChannelId = sources.activeDmChannelId();
    if (dmChannelId) gateway.emit('dm:join', { dmChannelId });
    const caughtUp = (sources.catchUp?.() ?? Promise.resolve()).catch(() => undefined);
    try {
      await sources.rejoinVoice();
    } catch {
      // The voice view shows its own state; a failed re-join leaves it as it was.
    }
    for (const mediaChannelId of sources.mediaChannelIds()) {
      try {
        await sources.refreshParticipants(mediaChannelId);
      } catch {
        // One channel's list failing must not keep the next from refreshing.
      }
    }
    await caughtUp;
  };
}
