import { beforeEach, describe, expect, it } from 'vitest';
import type { MemberUser } from '@kavrim/contract';
import { useAuthStore } from '../../core/auth';
import { useServerStore, type ServerMember } from '../../communities';
import { presenceEventHandlers as on } from './applyPresence';
import { onPresence, usePresenceStore, type PresenceChange } from './presenceStore';

const member = (userId: string): ServerMember =>
  ({
    id: `m-${userId}`,
    serverId: 's1',
    userId,
    nickname: null,
    joinedAt: '',
    roles: [],
    user: { id: userId, username: userId, status: 'OFFLINE', currentActivity: null } as MemberUser,
  }) as ServerMember;

const memberUsers = (userId: string) => [
  useServerStore.getState().members.find((m) => m.userId === userId)?.user,
  useServerStore.getState().membersCache.s2?.find((m) => m.userId === userId)?.user,
];

describe('applying pushed presence', () => {
  beforeEach(() => {
    useAuthStore.setState({ user: { id: 'me', email: 'a@b.c', username: 'me', displayName: null, status: 'ONLINE' } });
    useServerStore.setState({ members: [member('bob'), member('me')], membersCache: { s2: [member('bob')] } });
    usePresenceStore.getState().reset();
  });

  it('writes a status into every member entry, the presence store and, for the own user, the own record', () => {
    const heard: PresenceChange[] = [];
    const stop = onPresence((c) => heard.push(c));
    on['user:status']({ userId: 'bob', status: 'IDLE' });
    on['user:status']({ userId: 'me', status: 'DO_NOT_DISTURB' });
    stop();

    expect(memberUsers('bob').map((u) => u?.status)).toEqual(['IDLE', 'IDLE']);
    expect(useAuthStore.getState().user?.status).toBe('DO_NOT_DISTURB');
    expect(usePresenceStore.getState().byUser.bob?.status).toBe('IDLE');
    expect(heard).toEqual([
      { kind: 'status', userId: 'bob', status: 'IDLE' },
      { kind: 'status', userId: 'me', status: 'DO_NOT_DISTURB' },
    ]);
  });

  it('writes and clears an activity without touching the own record', () => {
    on['user:activity']({ userId: 'bob', activity: 'Valorant', details: 'Playing Valorant' });
    expect(memberUsers('bob').map((u) => u?.currentActivity)).toEqual(['Valorant', 'Valorant']);
    on['user:activity']({ userId: 'bob', activity: null, details: null });
    expect(memberUsers('bob').map((u) => [u?.currentActivity, u?.currentActivityDetails])).toEqual([
      [null, null],
      [null, null],
    ]);
    on['user:activity']({ userId: 'me', activity: 'Dota 2', details: 'Playing Dota 2' });
    expect(useAuthStore.getState().user).not.toHaveProperty('currentActivity');
  });

  it.each([
    ['no user id', { status: 'IDLE' }],
    ['an unknown status', { userId: 'bob', status: 'AWAY' }],
    ['a status that is not a text', { userId: 'bob', status: 3 }],
  ])('drops a status with %s', (_case, payload) => {
    on['user:status'](payload as never);
    expect(memberUsers('bob').map((u) => u?.status)).toEqual(['OFFLINE', 'OFFLINE']);
    expect(usePresenceStore.getState().byUser).toEqual({});
  });
});
