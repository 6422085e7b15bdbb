import { describe, expect, it } from 'vitest';
import { memberMenu, serverMenu, visibleEntries, type MemberMenuContext } from './menus';

const ids = (entries: { kind: string; id?: string; disabled?: boolean; labelKey?: string }[]) =>
  entries.map((e) => (e.kind === 'separator' ? '|' : `${e.id}${e.disabled ? '(disabled)' : ''}`));

describe('server menu', () => {
  it.each<[string, Parameters<typeof serverMenu>[0], string[]]>([
    [
      'member with an invite code',
      { isFavorite: false, hasInviteCode: true, isOwner: false, canOpenSettings: true },
      ['toggleFavorite', 'copyInviteCode', 'createInvite', 'serverSettings', '|', 'leaveServer'],
    ],
    [
      'owner without an invite code',
      { isFavorite: true, hasInviteCode: false, isOwner: true, canOpenSettings: true },
      ['toggleFavorite', 'createInvite', 'serverSettings', '|', 'deleteServer'],
    ],
    [
      'without a settings screen',
      { isFavorite: false, hasInviteCode: false, isOwner: false, canOpenSettings: false },
      ['toggleFavorite', 'createInvite', '|', 'leaveServer'],
    ],
  ])('%s', (_n, ctx, expected) => expect(ids(serverMenu(ctx))).toEqual(expected));

  it('names the favourite entry by its state', () => {
    expect(
      serverMenu({ isFavorite: true, hasInviteCode: false, isOwner: false, canOpenSettings: false })[0],
    ).toMatchObject({
      labelKey: 'contextMenu.removeFromFavorites',
    });
    expect(
      serverMenu({ isFavorite: false, hasInviteCode: false, isOwner: false, canOpenSettings: false })[0],
    ).toMatchObject({
      labelKey: 'contextMenu.addToFavorites',
    });
  });
});

describe('member menu', () => {
  const base: MemberMenuContext = {
    isSelf: false,
    relation: 'none',
    otherServerCount: 2,
    viewerIsOwner: false,
    memberIsOwner: false,
    canViewProfile: true,
    canMessage: true,
  };
  it.each<[string, Partial<MemberMenuContext>, string[]]>([
    ['a stranger', {}, ['viewProfile', 'addFriend', 'sendMessage', 'inviteToServer', '|', 'copyUsername']],
    ['oneself', { isSelf: true }, ['viewProfile', '|', 'copyUsername']],
    [
      'a friend',
      { relation: 'friend' },
      ['viewProfile', 'sendMessage', 'inviteToServer', '|', 'copyUsername', 'removeFriend'],
    ],
    [
      'someone the viewer asked already',
      { relation: 'outgoingRequest' },
      ['viewProfile', 'sendMessage', 'inviteToServer', '|', 'copyUsername'],
    ],
    [
      'someone who asked the viewer',
      { relation: 'incomingRequest' },
      ['viewProfile', 'addFriend(disabled)', 'sendMessage', 'inviteToServer', '|', 'copyUsername'],
    ],
    [
      'no other servers to invite to',
      { otherServerCount: 0 },
      ['viewProfile', 'addFriend', 'sendMessage', '|', 'copyUsername'],
    ],
    [
      'the owner viewing a member',
      { viewerIsOwner: true },
      [
        'viewProfile',
        'addFriend',
        'sendMessage',
        'inviteToServer',
        '|',
        'copyUsername',
        '|',
        'kickMember',
        'banMember',
      ],
    ],
    [
      'the owner viewing themself',
      { viewerIsOwner: true, memberIsOwner: true, isSelf: true },
      ['viewProfile', '|', 'copyUsername'],
    ],
    [
      'a member viewing the owner',
      { memberIsOwner: true },
      ['viewProfile', 'addFriend', 'sendMessage', 'inviteToServer', '|', 'copyUsername'],
    ],
    [
      'a member whose role may kick (and who ranks above the other) but not ban',
      { canKick: true, canBan: false },
      ['viewProfile', 'addFriend', 'sendMessage', 'inviteToServer', '|', 'copyUsername', '|', 'kickMember'],
    ],
    [
      'the owner, when the rank check says no',
      { viewerIsOwner: true, canKick: false, canBan: false },
      ['viewProfile', 'addFriend', 'sendMessage', 'inviteToServer', '|', 'copyUsername'],
    ],
    [
      'without the friends, profile and message subsystems',
      { relation: null, canViewProfile: false, canMessage: false },
      ['inviteToServer', '|', 'copyUsername'],
    ],
  ])('%s', (_n, ctx, expected) => expect(ids(memberMenu({ ...base, ...ctx }))).toEqual(expected));

  it('shows the pending-request text for an incoming request', () => {
    const entry = memberMenu({ ...base, relation: 'incomingRequest' }).find(
      (e) => e.kind === 'item' && e.id === 'addFriend',
    );
    expect(entry).toMatchObject({ labelKey: 'friends.pendingRequest', disabled: true });
  });

  it('drops separators at the edges and in pairs', () => {
    expect(
      visibleEntries([
        { kind: 'separator' },
        { kind: 'item', id: 'a', labelKey: 'a' },
        { kind: 'separator' },
        { kind: 'item', id: 'b', labelKey: 'b', hidden: true },
        { kind: 'separator' },
        { kind: 'item', id: 'c', labelKey: 'c' },
        { kind: 'separator' },
      ]).map((e) => (e.kind === 'item' ? e.id : '|')),
    ).toEqual(['a', '|', 'c']);
  });
});
