import { describe, expect, it } from 'vitest';
import type { Relation } from '../types';
import { friendEntriesFor, type FriendSurface } from './surfaces';

type Row = [FriendSurface, Relation, 'hidden' | 'add' | 'pending', boolean, boolean];

describe('friend entries per surface', () => {
  it.each<Row>([
    ['memberMenu', 'none', 'add', false, false],
    ['memberMenu', 'friend', 'hidden', true, false],
    ['memberMenu', 'outgoingRequest', 'hidden', false, false],
    ['memberMenu', 'incomingRequest', 'pending', false, false],
    ['voiceParticipantMenu', 'none', 'add', false, false],
    ['voiceParticipantMenu', 'friend', 'hidden', false, false],
    ['voiceParticipantMenu', 'outgoingRequest', 'hidden', false, false],
    ['voiceParticipantMenu', 'incomingRequest', 'pending', false, false],
    ['conversationMenu', 'none', 'hidden', false, true],
    ['conversationMenu', 'friend', 'hidden', true, true],
    ['userCard', 'none', 'add', false, false],
    ['userCard', 'friend', 'hidden', false, false],
    ['userCard', 'outgoingRequest', 'hidden', false, false],
    ['userCard', 'incomingRequest', 'hidden', false, false],
  ])('%s, %s: add %s, remove %s, block %s', (surface, relation, add, remove, block) => {
    const entries = friendEntriesFor(surface, relation);
    expect([entries.addFriend.kind, entries.removeFriend, entries.blockUser]).toEqual([add, remove, block]);
  });

  it('offers nothing about the signed-in user', () => {
    for (const surface of ['memberMenu', 'conversationMenu', 'voiceParticipantMenu', 'userCard'] as const) {
      expect(friendEntriesFor(surface, 'none', true)).toEqual({
        addFriend: { kind: 'hidden' },
        removeFriend: false,
        blockUser: false,
      });
    }
  });
});
