import type { MemberRole, Role } from '@kavrim/contract';
import type { RealtimeHub } from '../../realtime/RealtimeHub.js';
import type { ChannelRepository } from '../channelRepository.js';
import { visibilityChanges, type ChannelVisibility } from './visibility.js';

/**
 * What role and override changes announce. Every member hears the role records (so that clients
 * show or hide controls without a reload); a change that hides channels from a member takes that
 * member's connections out of those rooms at once and tells them "server:channel_deleted", one
 * that shows channels tells them "server:channel_created".
 */
export class RoleEvents {
  constructor(
    private readonly realtime: RealtimeHub,
    private readonly visibility: ChannelVisibility,
    private readonly channels: ChannelRepository,
  ) {}

  roleCreated(serverId: string, role: Role): void {
    this.realtime.toServer(serverId).emit('server:role_created', { serverId, role });
  }

  roleUpdated(serverId: string, role: Role): void {
    this.realtime.toServer(serverId).emit('server:role_updated', { serverId, role });
  }

  roleDeleted(serverId: string, roleId: string): void {
    this.realtime.toServer(serverId).emit('server:role_deleted', { serverId, roleId });
  }

  rolesReordered(serverId: string, roles: { id: string; position: number }[]): void {
    if (roles.length === 0) return;
    this.realtime.toServer(serverId).emit('server:roles_reordered', { serverId, roles });
  }

  memberRolesUpdated(serverId: string, memberId: string, userId: string, roles: MemberRole[]): void {
    this.realtime.toServer(serverId).emit('server:member_roles_updated', { serverId, memberId, userId, roles });
  }

  overrideChanged(
    serverId: string,
    target: 'CHANNEL' | 'CATEGORY',
    targetId: string,
    roleId: string,
    override: Record<string, string | null> | null,
  ): void {
    this.realtime
      .toServer(serverId)
      .emit('server:permissions_updated', { serverId, target, targetId, roleId, override });
  }

  /**
   * Runs a change that may alter who reads which channel, then moves rooms and tells the members
   * whose channel list changed. The answer goes out after the rooms were left.
   */
  async withVisibility<T>(serverId: string, change: () => Promise<T>): Promise<T> {
    const before = await this.visibility.snapshot(serverId);
    const result = await change();
    const after = await this.visibility.snapshot(serverId);
    const changes = visibilityChanges(before, after);
    if (changes.length === 0) return result;
    const channels = new Map((await this.channels.list(serverId)).map((c) => [c.id, c]));
    for (const { userId, hidden, shown } of changes) {
      this.realtime.removeUserFromChannels(userId, hidden);
      for (const channelId of hidden) {
        this.realtime.toUser(userId).emit('server:channel_deleted', { serverId, channelId });
      }
      for (const channelId of shown) {
        const channel = channels.get(channelId);
        if (channel) this.realtime.toUser(userId).emit('server:channel_created', { serverId, channel });
      }
    }
    return result;
  }
}
