import type { RailServer } from '../../core/subsystem';
import { resolveMediaUrl } from '../common/media';
import type { Server } from '../types';

/** What the rail draws of each server, in the service's order (the rail applies the user's own order). */
export function railServersOf(servers: readonly Server[], unread: Readonly<Record<string, number>>): RailServer[] {
  return servers.map((s) => ({
    id: s.id,
    name: s.name,
    iconUrl: resolveMediaUrl(s.iconUrl),
    memberCount: s.memberCount,
    unreadCount: unread[s.id] ?? 0,
  }));
}
