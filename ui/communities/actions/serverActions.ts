// What the user does to servers and members, each ending in the store the same way the REST answer
// says. Destructive steps ask first.
import { ALREADY_MEMBER_MESSAGE, INVITE_EXPIRED_MESSAGE, INVITE_MAX_USES_MESSAGE } from '@kavrim/contract';
import { useAuthStore } from '../../core/auth';
import { dialogs } from '../../core/dialog';
import { t } from '../../core/i18n';
import { toast } from '../../core/toast';
import { serverApi } from '../api/serverApi';
import { rawServiceMessage, toastError } from '../common/errors';
import { serverLoader } from '../store/serverLoader';
import { useServerStore } from '../store/ServerStore';
import type { Server } from '../types';

const store = () => useServerStore.getState();

export function currentUserId(): string | null {
  return useAuthStore.getState().user?.id ?? null;
}

export function isOwner(server: Pick<Server, 'ownerId'> | undefined | null): boolean {
  const me = currentUserId();
  return !!server && !!me && server.ownerId === me;
}

/** Selecting a server in the rail or the favourites: active, its unread count cleared. */
export function selectServer(serverId: string): void {
  store().setActiveServer(serverId);
  store().clearServerUnread(serverId);
}

export async function leaveServer(server: Server): Promise<void> {
  const ok = await dialogs.confirm(
    t('communities.confirmLeaveTitle'),
    t('communities.confirmLeave', { server: server.name }),
  );
  if (!ok) return;
  try {
    await serverApi.leave(server.id);
    serverLoader.forget(server.id);
    store().removeServer(server.id);
  } catch (error) {
    toastError(error);
  }
}

export async function deleteServer(server: Server): Promise<void> {
  const ok = await dialogs.confirm(
    t('communities.confirmDeleteTitle'),
    t('communities.confirmDelete', { server: server.name }),
  );
  if (!ok) return;
  try {
    await serverApi.remove(server.id);
    serverLoader.forget(server.id);
    store().removeServer(server.id);
  } catch (error) {
    toastError(error);
  }
}

export async function moderateMember(serverId: string, userId: string, action: 'kick' | 'ban'): Promise<void> {
  try {
    if (action === 'kick') await serverApi.kick(serverId, userId);
    else await serverApi.ban(serverId, userId);
    if (store().activeServerId === serverId) store().removeMember(userId);
    toast.success(t(action === 'kick' ? 'contextMenu.memberKicked' : 'contextMenu.memberBanned'));
  } catch (error) {
    toastError(error);
  }
}

/** The text key of a failed invite lookup or join, chosen by the service's message. */
export function inviteFailureKey(error: unknown, stage: 'lookup' | 'join'): string {
  const message = rawServiceMessage(error);
  if (message === INVITE_EXPIRED_MESSAGE) return 'invite.expired';
  if (message === INVITE_MAX_USES_MESSAGE) return 'invite.maxUsesReached';
  if (stage === 'join' && message === ALREADY_MEMBER_MESSAGE) return 'invite.alreadyMember';
  return stage === 'lookup' ? 'invite.invalidCode' : 'invite.joinFailed';
}

/**
 * Joins from a deep link or a pending invite: look up, join, list and open the server, name it.
 * "Already a member" is news, not an error.
 */
export async function joinFromLink(code: string): Promise<void> {
  try {
    await serverApi.inviteInfo(code);
    const server = await serverApi.joinInvite(code);
    store().addServer(server);
    selectServer(server.id);
    toast.success(t('invite.joined', { server: server.name }));
  } catch (error) {
    const key = inviteFailureKey(error, 'join');
    if (key === 'invite.alreadyMember') toast.info(t(key));
    else toast.error(t(key));
  }
}
