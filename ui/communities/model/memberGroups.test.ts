import { describe, expect, it } from 'vitest';
import type { ServerMember, UserStatus } from '../types';
import { groupMembers, memberName, memberSubtitle, topRole } from './memberGroups';
import { channel, member as record } from './testRecords';

const member = (id: string, status: UserStatus, extra: Partial<ServerMember> = {}, user: object = {}) =>
  record(id, { status, ...user }, extra);

describe('member list grouping', () => {
  const members = [
    member('1', 'ONLINE'),
    member('2', 'OFFLINE'),
    member('3', 'IDLE'),
    member('4', 'DO_NOT_DISTURB'),
    { ...member('5', 'ONLINE'), user: undefined } as unknown as ServerMember,
    member('6', 'OFFLINE'),
    member('7', 'IN_GAME'),
  ];
  const voice = { v1: ['3'], v2: ['6', '7'] };
  const channels = [channel('v1', { type: 'VOICE', name: 'Lobby' }), channel('v2', { type: 'VIDEO', name: 'Cam' })];

  it('sorts into active, online and offline, keeping the service order and dropping members without a user', () => {
    const groups = groupMembers(members, voice, channels);
    expect({
      active: groups.active.map((m) => [m.member.userId, m.voiceChannelName]),
      online: groups.online.map((m) => m.member.userId),
      offline: groups.offline.map((m) => m.member.userId),
    }).toEqual({
      active: [
        ['3', 'Lobby'],
        ['7', 'Cam'],
      ],
      online: ['1', '4'],
      offline: ['2', '6'],
    });
  });

  it.each([
    [
      'voice channel first',
      { voiceChannelName: 'Lobby' },
      { currentActivity: 'Chess', customStatus: 'hi' },
      { text: 'Lobby', italic: false },
    ],
    [
      'then the activity',
      { voiceChannelName: null },
      { currentActivity: 'Chess', customStatus: 'hi' },
      { text: 'Chess', italic: false },
    ],
    [
      'then the custom status in italics',
      { voiceChannelName: null },
      { customStatus: 'hi' },
      { text: 'hi', italic: true },
    ],
    ['else nothing', { voiceChannelName: null }, {}, null],
  ])('subtitle: %s', (_n, listed, user, expected) => {
    expect(memberSubtitle({ member: member('x', 'ONLINE', {}, user), ...listed })).toEqual(expected);
  });

  it.each([
    ['nickname first', { nickname: 'Nick' }, { displayName: 'Display' }, 'Nick'],
    ['then display name', {}, { displayName: 'Display' }, 'Display'],
    ['then username', {}, {}, 'user-x'],
  ])('name: %s', (_n, extra, user, expected) => expect(memberName(member('x', 'ONLINE', extra, user))).toBe(expected));

  it('takes the role with the greatest position, the later one on a tie', () => {
    const roles = [
      { id: 'a', name: 'A', position: 2, color: '#111111', isDefault: false },
      { id: 'b', name: 'B', position: 5, color: '#222222', isDefault: false },
      { id: 'c', name: 'C', position: 5, color: '#333333', isDefault: false },
      { id: 'd', name: 'D', position: 1, color: '#444444', isDefault: false },
    ];
    expect(topRole(roles)?.id).toBe('c');
    expect(topRole([])).toBeNull();
  });
});
