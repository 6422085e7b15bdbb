import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiRequestError } from '../../core/api';
import { initI18n } from '../../core/i18n';
import { useToastStore } from '../../core/toast';
import { server } from '../model/testRecords';
import { useServerStore } from '../store/ServerStore';

vi.mock('../api/serverApi', () => ({
  serverApi: { inviteInfo: vi.fn(), joinInvite: vi.fn() },
}));
const { serverApi } = await import('../api/serverApi');
const { inviteFailureKey, joinFromLink } = await import('./serverActions');

const refused = (status: number, message: string) =>
  new ApiRequestError('refused', { status, data: { statusCode: status, message } });
const toasts = () => useToastStore.getState().toasts.map((t) => [t.type, t.message]);

beforeEach(() => {
  initI18n('en');
  useServerStore.getState().reset();
  useToastStore.setState({ toasts: [] });
  vi.mocked(serverApi.inviteInfo)
    .mockReset()
    .mockResolvedValue({} as never);
  vi.mocked(serverApi.joinInvite).mockReset();
});

describe('invite failure texts', () => {
  it.each([
    ['lookup', 'Invite has expired', 'invite.expired'],
    ['lookup', 'Invite has reached maximum uses', 'invite.maxUsesReached'],
    ['lookup', 'Invite not found', 'invite.invalidCode'],
    ['lookup', 'Already a member', 'invite.invalidCode'],
    ['join', 'Already a member', 'invite.alreadyMember'],
    ['join', 'Invite has expired', 'invite.expired'],
    ['join', 'You are banned from this server', 'invite.joinFailed'],
  ] as const)('%s refused with "%s" shows %s', (stage, message, key) => {
    expect(inviteFailureKey(refused(400, message), stage)).toBe(key);
  });

  it('a failure without an answer is the generic one of its stage', () => {
    expect(inviteFailureKey(new Error('network'), 'lookup')).toBe('invite.invalidCode');
    expect(inviteFailureKey(new Error('network'), 'join')).toBe('invite.joinFailed');
  });
});

describe('joining from a deep link', () => {
  it('looks up, joins, lists and opens the server, and names it', async () => {
    vi.mocked(serverApi.joinInvite).mockResolvedValue(server('s9', { name: 'Raid' }));
    await joinFromLink('ABC123');
    expect(serverApi.inviteInfo).toHaveBeenCalledWith('ABC123');
    expect(useServerStore.getState()).toMatchObject({ activeServerId: 's9', servers: [{ id: 's9' }] });
    expect(toasts()).toEqual([['success', 'Joined Raid!']]);
  });

  it.each([
    ['an existing member is told, not warned', 409, 'Already a member', ['info', 'Already a member']],
    ['an expired invite', 410, 'Invite has expired', ['error', 'This invite has expired']],
    ['a used-up invite', 410, 'Invite has reached maximum uses', ['error', 'This invite has reached its maximum uses']],
    ['a banned user', 403, 'You are banned from this server', ['error', 'Failed to join server']],
  ])('%s', async (_n, status, message, toast) => {
    vi.mocked(serverApi.joinInvite).mockRejectedValue(refused(status, message));
    await joinFromLink('ABC123');
    expect(toasts()).toEqual([toast]);
    expect(useServerStore.getState().servers).toEqual([]);
  });
});
