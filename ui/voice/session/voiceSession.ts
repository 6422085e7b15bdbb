import type { QualityLimits } from '@kavrim/contract';
import { serviceMessageOf } from '../../core/api';
import { t } from '../../core/i18n';
import { useSettingsStore } from '../../core/settings';
import { playJoinSound, playLeaveSound } from '../../core/sound';
import { useServerStore } from '../../communities';
import { voiceApi, type VoiceApi } from '../api/voiceApi';
import { useVoiceStore } from '../store/VoiceStore';

/** How long a server move keeps the old media connection's end from ending the session. */
export const MOVE_FLAG_MS = 1500;

export interface SessionDeps {
  api: Pick<VoiceApi, 'getToken' | 'joinChannel' | 'leaveChannel' | 'getParticipants'>;
  /** The media server address of this client (a setting of the client, not the token's `url`). */
  mediaUrl(token: { url: string }): string;
  joinTone(): void;
  leaveTone(): void;
}

const defaultDeps: SessionDeps = {
  api: voiceApi,
  // The local stack answers its own media server's address; a deployment may override it.
  mediaUrl: (token) => (import.meta.env.VITE_KAVRIM_MEDIA_URL as string | undefined) || token.url,
  joinTone: playJoinSound,
  leaveTone: playLeaveSound,
};

let deps = defaultDeps;
/** Replaces the session's collaborators (tests). */
export function setSessionDeps(next: Partial<SessionDeps>): void {
  deps = { ...defaultDeps, ...next };
}

const store = () => useVoiceStore.getState();

function channelInfo(channelId: string): { name: string | null; serverId: string | null } {
  const channel = useServerStore.getState().channels.find((c) => c.id === channelId);
  return { name: channel?.name ?? null, serverId: channel?.serverId ?? null };
}

function removeFromRoster(channelId: string, userId: string): void {
  const servers = useServerStore.getState();
  const roster = servers.voiceChannelParticipants[channelId];
  if (roster)
    servers.setVoiceParticipants(
      channelId,
      roster.filter((id) => id !== userId),
    );
}

const failureText = (error: unknown): string => serviceMessageOf(error) ?? t('voice.connectionFailed');

/** Joins the voice room `channelId` (one join at a time; a connected room is left first). */
export async function connect(channelId: string, ownUserId: string): Promise<void> {
  const s = store();
  if (s.isConnecting || (s.isConnected && s.activeVoiceChannelId === channelId)) return;
  if (s.activeVoiceChannelId) {
    const previous = s.activeVoiceChannelId;
    removeFromRoster(previous, ownUserId);
    s.resetRoom();
    await deps.api.leaveChannel(previous).catch(() => undefined);
  }
  store().set({ isConnecting: true, connectingToChannelId: channelId, connectionError: null });
  try {
    const token = await deps.api.getToken(channelId);
    if (!token.configured || !token.token) {
      store().set({ isConnecting: false, connectingToChannelId: null, connectionError: t('voice.notConfigured') });
      return;
    }
    await deps.api.joinChannel(channelId);
    const { name, serverId } = channelInfo(channelId);
    store().set({
      livekitToken: token.token,
      livekitUrl: deps.mediaUrl(token),
      qualityLimits: token.qualityLimits,
      activeVoiceChannelId: channelId,
      activeVoiceChannelName: name,
      activeVoiceServerId: serverId,
    });
    store().setConnected(true);
    deps.joinTone();
    useSettingsStore.getState().setRecentVoiceChannel({ channelId, channelName: name, serverId });
  } catch (error) {
    store().set({ isConnecting: false, connectingToChannelId: null, connectionError: failureText(error) });
    return;
  }
  try {
    store().setParticipants(await deps.api.getParticipants(channelId));
  } catch {
    // the list fills from the media connection
  }
}

/** Leaves the room: `tone` for the leave buttons, silent when the media connection ended on its own. */
export async function disconnect(ownUserId: string, tone = true): Promise<void> {
  const channelId = store().activeVoiceChannelId;
  store().setConnected(false);
  if (channelId) {
    if (tone) deps.leaveTone();
    removeFromRoster(channelId, ownUserId);
    store().resetRoom();
    await deps.api.leaveChannel(channelId).catch(() => undefined);
  }
  store().resetRoom();
}

/**
 * The service moved the own user to room `target`: a new token, no join call. A main area that
 * showed the old room shows the new one.
 */
export async function followMove(target: string): Promise<void> {
  const servers = useServerStore.getState();
  if (servers.activeChannelId !== null && servers.activeChannelId === store().activeVoiceChannelId)
    servers.setActiveChannel(target);
  store().set({ isMoving: true, isConnecting: true, connectingToChannelId: target });
  setTimeout(() => store().set({ isMoving: false }), MOVE_FLAG_MS);
  try {
    const token = await deps.api.getToken(target);
    if (!token.configured || !token.token) {
      store().set({ isConnecting: false, connectingToChannelId: null });
      return;
    }
    const { name, serverId } = channelInfo(target);
    store().set({
      participants: [],
      qualityLimits: token.qualityLimits as QualityLimits,
      activeVoiceChannelId: target,
      activeVoiceChannelName: name,
      ...(serverId ? { activeVoiceServerId: serverId } : {}),
      livekitToken: token.token,
      livekitUrl: deps.mediaUrl(token),
    });
    store().setConnected(true);
    deps.joinTone();
  } catch {
    store().set({ isConnecting: false, connectingToChannelId: null });
    return;
  }
  try {
    store().setParticipants(await deps.api.getParticipants(target));
  } catch {
    // ignored: the media connection fills the list
  }
}
