/**
 * Room names. Every connection sits in its user's room, its session's room and one room per
 * server of its user; channel and conversation rooms are joined on request after a check.
 */
export const userRoom = (userId: string): string => `user:${userId}`;
export const sessionRoom = (sessionId: string): string => `session:${sessionId}`;
export const serverRoom = (serverId: string): string => `server:${serverId}`;
export const channelRoom = (channelId: string): string => `channel:${channelId}`;
export const dmRoom = (dmChannelId: string): string => `dm:${dmChannelId}`;
