import { useEffect, useMemo } from 'react';
import { realtimeGateway } from '../../core/realtime';
import { channelApi } from '../api/channelApi';
import { communityPeers } from '../peers';
import { isVoiceLike } from '../model/cardMetrics';
import type { Channel } from '../types';
import { useCardMessages } from './cardMessages';
import { startPrefetch } from './prefetch';

/** The dashboard's one room holder. */
const DASHBOARD_HOLDER = 'dashboard';

/**
 * Holds the rooms of the shown server's non-voice channels and fills their previews. A new set of
 * channels (or another server, or the dashboard closing) stops the run and lets its rooms go.
 */
export function useDashboardPrefetch(channels: readonly Channel[]): void {
  const key = useMemo(
    () =>
      channels
        .filter((c) => !isVoiceLike(c))
        .map((c) => c.id)
        .join(','),
    [channels],
  );
  // With the messaging subsystem present, the cards follow its message store (live, one copy).
  useEffect(
    () => communityPeers().channelMessages?.follow((id, page) => useCardMessages.getState().setPage(id, page)),
    [],
  );
  useEffect(() => {
    if (!key) return;
    const feed = communityPeers().channelMessages;
    const run = startPrefetch(key.split(','), {
      join: (id) => realtimeGateway.joinChannel(id, DASHBOARD_HOLDER),
      leave: (id) => realtimeGateway.leaveChannel(id, DASHBOARD_HOLDER),
      hasMessages: feed
        ? (id) => feed.hasMessages(id)
        : (id) => (useCardMessages.getState().pages[id]?.messages.length ?? 0) > 0,
      fetchLatest: channelApi.latestMessages,
      store: feed
        ? (id, page) => feed.storeLatest(id, page)
        : (id, page) => useCardMessages.getState().setPage(id, page),
      sleep: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
    });
    return run.stop;
  }, [key]);
}
