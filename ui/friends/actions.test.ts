import { beforeEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from '../core/toast';
import { friendService } from './api/friendService';
import { sendRequestByName, sendRequestToUser } from './actions';
import { useFriendStore } from './store/FriendStore';

vi.mock('./api/friendService', () => ({ friendService: { sendRequest: vi.fn() } }));
const sendRequest = vi.mocked(friendService.sendRequest);
const sent = { id: 'r1', requesterId: 'me', addresseeId: 'bob', status: 'PENDING' as const, createdAt: '' };

beforeEach(() => {
  sendRequest.mockReset();
  useFriendStore.getState().reset();
  useToastStore.setState({ toasts: [] });
});

describe('sending a request', () => {
  it.each([
    ['from the home view, by a trimmed name', () => sendRequestByName('  bob  ')],
    ['from a user surface', () => sendRequestToUser('bob')],
  ])('%s keeps it as sent and says so', async (_name, send) => {
    sendRequest.mockResolvedValue(sent);
    expect(await send()).toBe(true);
    expect(sendRequest).toHaveBeenCalledWith('bob');
    expect(useFriendStore.getState().pendingRequests).toEqual([sent]);
    expect(useToastStore.getState().toasts.map((t) => t.type)).toEqual(['success']);
  });

  it.each([
    ['from the home view', () => sendRequestByName('bob')],
    ['from a user surface', () => sendRequestToUser('bob')],
  ])('%s: a refusal shows one error toast and changes nothing', async (_name, send) => {
    sendRequest.mockRejectedValue(new Error('refused'));
    expect(await send()).toBe(false);
    expect(useFriendStore.getState().pendingRequests).toEqual([]);
    expect(useToastStore.getState().toasts.map((t) => t.type)).toEqual(['error']);
  });

  it('sends nothing for a blank name', async () => {
    expect(await sendRequestByName('   ')).toBe(false);
    expect(sendRequest).not.toHaveBeenCalled();
  });
});
