import type { Category, Channel } from '@kavrim/contract';
import type { RealtimeHub } from '../realtime/RealtimeHub.js';
import type { LayoutUpdate } from './channelRepository.js';
import type { ChannelVisibility } from './roles/visibility.js';

/**
 * Everything this domain announces, and the room upkeep its membership changes need. "server:"
 * events go to the server's room, which every connection of every member sits in, whichever
 * server that client has open; events about one channel go only to the members who may read it.
 */
export class CommunityEvents {
  constructor(
    private readonly realtime: RealtimeHub,
    private readonly visibility: ChannelVisibility,
  ) {}

  async channelCreated(channel: Channel): Promise<void> {
    const readers = await this.visibility.readers(channel.serverId, channel.id);
    this.realtime.toUser(readers).emit('server:channel_created', { serverId: channel.serverId, channel });
  }

  async channelUpdated(channel: Channel): Promise<void> {
    const readers = await this.visibility.readers(channel.serverId, channel.id);
    this.realtime.toUser(readers).emit('server:channel_updated', { serverId: channel.serverId, channel });
  }

  /** Announces the delete, then empties the channel's room. */
  channelDeleted(serverId: string, channelId: string): void {
    this.realtime.toServer(serverId).emit('server:channel_deleted', { serverId, channelId });
    this.realtime.closeChannel(channelId);
  }

  /** Each member hears the moves of the channels they may read. */
  async channelsReordered(serverId: string, updates: LayoutUpdate[]): Promise<void> {
    if (updates.length === 0) return;
    const groups = new Map<string, { users: string[]; updates: LayoutUpdate[] }>();
    for (const [userId, visible] of await this.visibility.snapshot(serverId)) {
      const seen = updates.filter((u) => visible.has(u.id));
      if (seen.length === 0) continue;
      const key = seen.map((u) => u.id).join(',');
      const group = groups.get(key) ?? { users: [], updates: seen };
      group.users.push(userId);
      groups.set(key, group);
    }
    for (const group of groups.values()) {
      this.realtime.toUser(group.users).emit('server:channels_reordered', { serverId, updates: group.updates });
    }
  }

  categoryCreated(category: Category): void {
    this.realtime
      .toServer(category.serverId)
      .emit('server:category_created', { serverId: category.serverId, category });
  }

  categoryUpdated(category: Category): void {
    this.realtime
      .toServer(category.serverId)
      .emit('server:category_updated', { serverId: category.serverId, category });
  }

  categoryDeleted(serverId: string, categoryId: string): void {
    this.realtime.toServer(serverId).emit('server:category_deleted', { serverId, categoryId });
  }

  /** The new member's open connections start hearing the server at once. */
  memberJoined(serverId: string, userId: string): void {
    this.realtime.addUserToServer(userId, serverId);
  }

  /** A member who left, was kicked or banned stops hearing the server and its channels at once. */
  memberRemoved(serverId: string, userId: string): Promise<void> {
    return this.realtime.removeUserFromServer(userId, serverId);
  }

  /** Every room of a deleted server empties (`channelIds` read before the delete). */
  serverDeleted(serverId: string, channelIds: readonly string[]): void {
    this.realtime.closeServer(serverId, channelIds);
  }
}
