import { useEffect } from 'react';
import { serverLoader } from './store/serverLoader';
import { useServerStore } from './store/ServerStore';

/** While the main layout is shown: the server list once, then the loads of each newly active server. */
export function CommunityServices() {
  const activeServerId = useServerStore((s) => s.activeServerId);
  useEffect(() => {
    void serverLoader.loadServers();
  }, []);
  useEffect(() => {
    void serverLoader.activeServerChanged(activeServerId);
  }, [activeServerId]);
  return null;
}
