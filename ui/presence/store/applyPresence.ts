import type { ServerEventPayload, UserStatus } from '@kavrim/contract';
import { updateOwnRecord } from '../../core/auth';
import { memberPresence } from '../../communities';
import { usePresenceStore } from './presenceStore';

const STATUSES: readonly string[] = ['ONLINE', 'IDLE', 'DO_NOT_DISTURB', 'OFFLINE', 'IN_GAME'];
const isId = (value: unknown): value is string => typeof value === 'string' && value !== '';
const textOrNull = (value: unknown): string | null => (typeof value === 'string' ? value : null);

/**
 * Presence pushed by the service, applied to every store holding users: the own record (status
 * only), every member entry of the user (active list and caches), and the presence store that
 * friends and cards follow. Malformed payloads are dropped.
 */
export const presenceEventHandlers = {
  'user:status': (payload: ServerEventPayload<'user:status'>) => {
    const { userId, status } = payload ?? {};
    if (!isId(userId) || typeof status !== 'string' || !STATUSES.includes(status)) return;
    updateOwnRecord(userId, { status: status as UserStatus });
    memberPresence.status({ userId, status });
    usePresenceStore.getState().applyStatus(userId, status as UserStatus);
  },
  'user:activity': (payload: ServerEventPayload<'user:activity'>) => {
    const { userId } = payload ?? {};
    if (!isId(userId)) return;
    const activity = textOrNull(payload.activity);
    const details = textOrNull(payload.details);
    memberPresence.activity({ userId, activity, details });
    usePresenceStore.getState().applyActivity(userId, activity, details);
  },
};
