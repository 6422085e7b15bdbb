// The presence subsystem: the own status, custom status, automatic idle, the running game through
// the desktop host, and presence pushed by the service applied to every store holding users.
import { registerCommunityPeers } from '../communities';
import { defineSubsystem } from '../core/subsystem';
import { userCardCache, useUserCardStore } from './card/userCardStore';
import { PresenceUserPanel } from './panel/PresenceUserPanel';
import { presenceEventHandlers } from './store/applyPresence';
import { usePresenceStore } from './store/presenceStore';

export {
  usePresenceStore,
  onPresence,
  statusOf,
  activityOf,
  type PresenceChange,
  type PresenceEntry,
} from './store/presenceStore';
export { presenceApi } from './api/presenceApi';
export { useUserCardStore } from './card/userCardStore';
export { positionAfterTick, progressPercent, formatTrackTime, PROGRESS_TICK_MS } from './music/progress';
export { statusDotClass } from './panel/statusLabels';

export const presenceSubsystem = defineSubsystem({
  name: 'presence',
  slots: { UserPanel: PresenceUserPanel },
  realtime: presenceEventHandlers,
  onSignedIn: () =>
    registerCommunityPeers({
      openUserCard: (userId, anchor) => useUserCardStore.getState().show(userId, { x: anchor.left, y: anchor.top }),
    }),
  onSignedOut: () => {
    usePresenceStore.getState().reset();
    useUserCardStore.getState().close();
    userCardCache.clear();
  },
  testStores: { presence: usePresenceStore },
});
