// The communities subsystem: servers, membership, invites, channels, categories and the server
// dashboard. Everything the application needs from it is this one descriptor.
import { useMemo } from 'react';
import { realtimeGateway } from '../core/realtime';
import { defineSubsystem, type RailServer } from '../core/subsystem';
import { joinFromLink, selectServer } from './actions/serverActions';
import { CommunityOverlays } from './CommunityOverlays';
import { CommunityServices } from './CommunityServices';
import { useCardMessages } from './dashboard/cardMessages';
import { useLayoutEditing } from './dashboard/layoutEditing';
import { ServerDashboard } from './dashboard/ServerDashboard';
import { showCommunityDialog, useCommunityDialogs } from './dialogs/dialogStore';
import { MemberList } from './members/MemberList';
import { isVoiceLike } from './model/cardMetrics';
import { railServersOf } from './rail/railServers';
import { forgetRoles, roleEventHandlers } from './roles/roleSync';
import { serverEventHandlers } from './store/serverEvents';
import { serverLoader } from './store/serverLoader';
import { useServerStore } from './store/ServerStore';

export { communityPeers, registerCommunityPeers, type CommunityPeers, type FriendSummary } from './peers';
export { useServerStore } from './store/ServerStore';

/** A user's presence written into every member entry (active list and caches); the presence subsystem applies it. */
export const memberPresence = {
  status: serverEventHandlers['user:status'],
  activity: serverEventHandlers['user:activity'],
};
export { resolveMediaUrl } from './common/media';
export {
  canInChannel,
  useChannelPermission,
  useChannelPermissionDenied,
  usePermissionView,
  useServerPermission,
} from './roles/usePermissions';
export { canActOnMember } from './roles/permissionRule';
export { memberNameColor } from './roles/nameColor';
export type { Category, Channel, Server, ServerMember } from './types';

/** The rail's list, rebuilt only when the servers or their unread counts change. */
function useRailServers(): RailServer[] {
  const servers = useServerStore((s) => s.servers);
  const unread = useServerStore((s) => s.serverUnreadCounts);
  return useMemo(() => railServersOf(servers, unread), [servers, unread]);
}

const memberDecorations = serverEventHandlers['user:decorations_updated'];

function stopListening(): void {
  realtimeGateway.off('user:decorations_updated', memberDecorations);
}

export const communitiesSubsystem = defineSubsystem({
  name: 'communities',
  slots: {
    useRailServers,
    actions: {
      selectServer,
      clearActiveServer: () => useServerStore.getState().setActiveServer(null),
      openCreateServer: () => showCommunityDialog({ kind: 'createJoin' }),
    },
    ServerView: ServerDashboard,
    MemberList,
    MainLayoutServices: CommunityServices,
    GlobalOverlays: CommunityOverlays,
  },
  realtime: {
    'server:channel_created': serverEventHandlers['server:channel_created'],
    'server:channel_updated': serverEventHandlers['server:channel_updated'],
    'server:channel_deleted': serverEventHandlers['server:channel_deleted'],
    'server:channels_reordered': serverEventHandlers['server:channels_reordered'],
    'server:category_created': serverEventHandlers['server:category_created'],
    'server:category_updated': serverEventHandlers['server:category_updated'],
    'server:category_deleted': serverEventHandlers['server:category_deleted'],
    ...roleEventHandlers,
  },
  resubscription: {
    activeChannelId: () => useServerStore.getState().activeChannelId,
    mediaChannelIds: () =>
      useServerStore
        .getState()
        .channels.filter(isVoiceLike)
        .map((c) => c.id),
  },
  joinInvite: joinFromLink,
  onSignedIn: () => {
    // "user:decorations_updated" is owned by the session part (the own record); the member lists
    // listen beside it until one owner updates every store holding users.
    stopListening();
    realtimeGateway.on('user:decorations_updated', memberDecorations);
  },
  onSignedOut: () => {
    stopListening();
    useLayoutEditing.getState().abandon();
    useCommunityDialogs.getState().close();
    useServerStore.getState().reset();
    forgetRoles();
    useCardMessages.getState().reset();
    serverLoader.forget();
  },
  testStores: { servers: useServerStore },
});
export { useFloatingMenu, type MenuPosition } from './common/useFloatingMenu';
