import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { VoiceToken } from '@kavrim/contract';
import { useServerStore } from '../../communities';
import { initI18n } from '../../core/i18n';
import { useVoiceStore } from '../store/VoiceStore';
import { connect, disconnect, followMove, setSessionDeps } from './voiceSession';

const token = (configured = true): VoiceToken => ({
  token: configured ? 'jwt' : '',
  url: 'ws://m',
  configured,
  qualityLimits: {},
});

function fakeApi() {
  const calls: string[] = [];
  const api = {
    getToken: vi.fn(async (id: string) => (calls.push(`token:${id}`), token())),
    joinChannel: vi.fn(async (id: string) => (calls.push(`join:${id}`), { success: true as const })),
    leaveChannel: vi.fn(async (id: string) => (calls.push(`leave:${id}`), { success: true as const })),
    getParticipants: vi.fn(async () => ['me']),
  };
  setSessionDeps({ api, joinTone: () => undefined, leaveTone: () => undefined });
  return { api, calls };
}

// Turkish: the failure texts are the fixed Turkish ones.
beforeAll(() => initI18n('tr'));

beforeEach(() => {
  useVoiceStore.getState().resetRoom();
  useServerStore.getState().setServerVoiceParticipants({ A: ['me', 'x'] });
});

describe('voice session guards', () => {
  it('starts one join for two quick clicks', async () => {
    const { calls } = fakeApi();
    await Promise.all([connect('A', 'me'), connect('A', 'me')]);
    expect(calls).toEqual(['token:A', 'join:A']);
    expect(useVoiceStore.getState()).toMatchObject({
      isConnected: true,
      activeVoiceChannelId: 'A',
      participants: ['me'],
    });
    await connect('A', 'me');
    expect(calls).toHaveLength(2);
  });

  it('leaves room A on the service before asking for B, and drops the own user from A', async () => {
    const { calls } = fakeApi();
    await connect('A', 'me');
    await connect('B', 'me');
    expect(calls).toEqual(['token:A', 'join:A', 'leave:A', 'token:B', 'join:B']);
    expect(useServerStore.getState().voiceChannelParticipants.A).toEqual(['x']);
  });

  it.each([
    ['not configured', async () => token(false), 'LiveKit yapılandırılmamış'],
    ['a failed token request', async () => Promise.reject(new Error('boom')), 'Bağlantı başarısız'],
  ])('%s ends the join with an error', async (_name, getToken, message) => {
    const { api } = fakeApi();
    api.getToken.mockImplementation(getToken);
    await connect('A', 'me');
    expect(useVoiceStore.getState()).toMatchObject({
      isConnecting: false,
      isConnected: false,
      connectionError: message,
    });
    expect(api.joinChannel).not.toHaveBeenCalled();
  });

  it('deafen then undeafen leaves the user unmuted; leaving resets the flags', async () => {
    fakeApi();
    await connect('A', 'me');
    const s = useVoiceStore.getState;
    s().toggleMute();
    s().toggleDeafen();
    expect(s()).toMatchObject({ isMuted: true, isDeafened: true });
    s().toggleDeafen();
    expect(s()).toMatchObject({ isMuted: false, isDeafened: false });
    await disconnect('me');
    expect(s()).toMatchObject({ isConnected: false, activeVoiceChannelId: null, isMuted: false });
  });
});

describe('a move by the service', () => {
  it.each([
    // the old room was open → the new one opens; another channel open → it stays open
    { open: 'A', after: 'B' },
    { open: 'text', after: 'text' },
    { open: null, after: null },
  ])('with $open open, the main area shows $after', async ({ open, after }) => {
    const { calls } = fakeApi();
    await connect('A', 'me');
    useServerStore.getState().setActiveChannel(open);
    await followMove('B');
    expect(calls).toEqual(['token:A', 'join:A', 'token:B']);
    expect(useServerStore.getState().activeChannelId).toBe(after);
    expect(useVoiceStore.getState()).toMatchObject({ isConnected: true, activeVoiceChannelId: 'B' });
  });
});
