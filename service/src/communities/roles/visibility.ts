import type { PermissionReader } from '../../shared/permissionReader.js';

/** Who may read which channels of a server, for announcements that must not reach the others. */
export class ChannelVisibility {
  constructor(private readonly reader: PermissionReader) {}

  /** Every member's readable channels (user id to channel ids). */
  async snapshot(serverId: string): Promise<Map<string, Set<string>>> {
    const state = await this.reader.load(serverId);
    const visible = new Map<string, Set<string>>();
    if (!state) return visible;
    for (const userId of state.userIds()) visible.set(userId, new Set(state.visibleChannelIds(userId)));
    return visible;
  }

  /** The members who may read the channel. */
  async readers(serverId: string, channelId: string): Promise<string[]> {
    const state = await this.reader.load(serverId, { channelId });
    if (!state) return [];
    return state.userIds().filter((userId) => state.can(userId, 'read_messages', channelId));
  }
}

/** What changed for one member between two snapshots. */
export interface VisibilityChange {
  userId: string;
  hidden: string[];
  shown: string[];
}

export function visibilityChanges(
  before: ReadonlyMap<string, ReadonlySet<string>>,
  after: ReadonlyMap<string, ReadonlySet<string>>,
): VisibilityChange[] {
  const changes: VisibilityChange[] = [];
  for (const [userId, was] of before) {
    const now = after.get(userId);
    if (!now) continue; // no longer a member: leaving the server handles their rooms
    const hidden = [...was].filter((id) => !now.has(id));
    const shown = [...now].filter((id) => !was.has(id));
    if (hidden.length > 0 || shown.length > 0) changes.push({ userId, hidden, shown });
  }
  return changes;
}
