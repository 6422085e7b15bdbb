import { describe, expect, it } from 'vitest';
import type { Channel } from '../../communities';
import { moveTargetsOf, participantActions, roomOf } from './participantMenu';

const channel = (id: string, type: Channel['type']) => ({ id, name: id, type }) as Channel;
const channels = [channel('text', 'TEXT'), channel('A', 'VOICE'), channel('B', 'VIDEO'), channel('C', 'VOICE')];

describe('participant menu', () => {
  it.each([
    // oneself: volume and profile only, even for a moderator (the rule never lets one act on oneself)
    { isSelf: true, canModerate: false, targets: 2, expected: ['profile'] },
    { isSelf: false, canModerate: false, targets: 2, expected: ['profile', 'sendMessage'] },
    {
      isSelf: false,
      canModerate: true,
      targets: 2,
      expected: ['profile', 'sendMessage', 'moveToRoom', 'muteUser', 'kickFromVoice'],
    },
    // no other room to move to: no move entry, moderation stays
    { isSelf: false, canModerate: true, targets: 0, expected: ['profile', 'sendMessage', 'muteUser', 'kickFromVoice'] },
  ])('self $isSelf, moderator $canModerate, $targets targets', ({ isSelf, canModerate, targets, expected }) => {
    const moveTargets = channels.slice(1, 1 + targets);
    expect(participantActions({ isSelf, canModerate, canViewProfile: true, canMessage: true, moveTargets })).toEqual(
      expected,
    );
  });

  it('leaves out profile and message while no subsystem offers them', () => {
    const ctx = { isSelf: false, canModerate: false, canViewProfile: false, canMessage: false, moveTargets: [] };
    expect(participantActions(ctx)).toEqual([]);
  });

  it.each<{ rosters: Record<string, string[]>; own: string | null; room: string | null }>([
    { rosters: { A: ['x'], B: ['p', 'y'] }, own: 'A', room: 'B' },
    { rosters: { A: ['x'] }, own: 'A', room: 'A' },
    { rosters: {}, own: null, room: null },
  ])('the participant is in $room', ({ rosters, own, room }) => {
    expect(roomOf(rosters, 'p', own)).toBe(room);
  });

  it('moves to the voice and video channels other than the participant room', () => {
    expect(moveTargetsOf(channels, 'B').map((c) => c.id)).toEqual(['A', 'C']);
  });
});
