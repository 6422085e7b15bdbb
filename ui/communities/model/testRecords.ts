import type { Category, Channel, MemberUser, Server, ServerMember } from '../types';

/** A small channel record for model tests. */
export function channel(id: string, extra: Partial<Channel> = {}): Channel {
  return {
    id,
    serverId: 's1',
    name: id,
    type: 'TEXT',
    topic: null,
    position: 0,
    categoryId: null,
    category: null,
    icon: null,
    cardColor: null,
    textColor: null,
    frameEffect: null,
    gridRow: null,
    gridCol: null,
    colSpan: null,
    minHeight: null,
    createdAt: '2026-01-01T00:00:00.000Z',
    ...extra,
  };
}

export function category(id: string, position: number, extra: Partial<Category> = {}): Category {
  return { id, serverId: 's1', name: id, color: null, position, ...extra };
}

export function member(
  userId: string,
  user: Partial<MemberUser> = {},
  extra: Partial<ServerMember> = {},
): ServerMember {
  return {
    id: `m-${userId}`,
    serverId: 's1',
    userId,
    nickname: null,
    joinedAt: '2026-01-01T00:00:00.000Z',
    roles: [],
    user: {
      id: userId,
      username: `user-${userId}`,
      displayName: null,
      avatarUrl: null,
      status: 'ONLINE',
      customStatus: null,
      currentActivity: null,
      currentActivityDetails: null,
      activeAvatarDecoration: null,
      activeNameColor: null,
      activeNamePlate: null,
      activeProfileEffect: null,
      activeProfileBanner: null,
      activeChatBubble: null,
      ...user,
    },
    ...extra,
  };
}

export function server(id: string, extra: Partial<Server> = {}): Server {
  return {
    id,
    name: id,
    description: null,
    iconUrl: null,
    ownerId: 'owner',
    inviteCode: null,
    memberCount: 1,
    isPublic: true,
    createdAt: '2026-01-01T00:00:00.000Z',
    boostLevel: 0,
    boostCount: 0,
    customBackgroundUrl: '',
    customBackgroundSize: 100,
    activeBackgroundId: null,
    activeChannelFrameId: null,
    ...extra,
  };
}
