import { useEffect } from 'react';
import { loadRoles } from './roles/roleSync';
import { serverLoader } from './store/serverLoader';
import { useServerStore } from './store/ServerStore';

/** While the main layout is shown: the server list once, then the loads of each newly active server
 * (its roles and the viewer's permissions with them). */
export function CommunityServices() {
  const activeServerId = useServerStore((s) => s.activeServerId);
  useEffect(() => {
    void serverLoader.loadServers();
  }, []);
  useEffect(() => {
    void serverLoader.activeServerChanged(activeServerId);
    if (activeServerId) void loadRoles(activeServerId);
  }, [activeServerId]);
  return null;
}
