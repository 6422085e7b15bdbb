import { showCommunityDialog } from '../dialogs/dialogStore';

/** Opens server settings on its overview (from the rail's server menu or the dashboard header). */
export function openServerSettings(serverId: string): void {
  showCommunityDialog({ kind: 'serverSettings', serverId });
}
