// The realtime "server:" events and the presence events, applied to the ServerStore the same way
// the REST answers of the same operations are. Malformed payloads are ignored.
import type { ServerEventPayload } from '@kavrim/contract';
import { applyPlacements } from '../model/layoutEdit';
import type { Category, Channel, UserStatus } from '../types';
import { appendUnlessPresent, uncategorise, useServerStore } from './ServerStore';

const store = () => useServerStore.getState();
const isRecord = (v: unknown): v is { id: string } =>
  typeof v === 'object' && v !== null && typeof (v as { id?: unknown }).id === 'string';
const isId = (v: unknown): v is string => typeof v === 'string' && v.length > 0;
const isActive = (serverId: string) => store().activeServerId === serverId;

export const serverEventHandlers = {
  'server:channel_created': ({ serverId, channel }: ServerEventPayload<'server:channel_created'>) => {
    if (!isId(serverId) || !isRecord(channel)) return;
    const c = channel as unknown as Channel;
    if (isActive(serverId)) store().addChannel(c);
    else store().updateChannelsCache(serverId, (list) => appendUnlessPresent(list, c));
  },
  'server:channel_updated': ({ serverId, channel }: ServerEventPayload<'server:channel_updated'>) => {
    if (!isId(serverId) || !isRecord(channel)) return;
    const fields = channel as unknown as Partial<Channel>;
    if (isActive(serverId)) store().updateChannel(channel.id, fields);
    else
      store().updateChannelsCache(serverId, (list) => list.map((c) => (c.id === channel.id ? { ...c, ...fields } : c)));
  },
  'server:channel_deleted': ({ serverId, channelId }: ServerEventPayload<'server:channel_deleted'>) => {
    if (!isId(serverId) || !isId(channelId)) return;
    if (isActive(serverId)) store().removeChannel(channelId);
    else store().updateChannelsCache(serverId, (list) => list.filter((c) => c.id !== channelId));
  },
  'server:channels_reordered': ({ serverId, updates }: ServerEventPayload<'server:channels_reordered'>) => {
    if (!isId(serverId) || !Array.isArray(updates)) return;
    const valid = updates.filter((u) => isRecord(u) && typeof u.position === 'number');
    if (isActive(serverId)) store().reorderChannelsLocal(valid);
    else store().updateChannelsCache(serverId, (list) => applyPlacements(list, valid));
  },
  'server:category_created': ({ serverId, category }: ServerEventPayload<'server:category_created'>) => {
    if (!isId(serverId) || !isRecord(category)) return;
    const c = category as unknown as Category;
    if (isActive(serverId)) store().addCategory(c);
    else store().updateCategoriesCache(serverId, (list) => appendUnlessPresent(list, c));
  },
  'server:category_updated': ({ serverId, category }: ServerEventPayload<'server:category_updated'>) => {
    if (!isId(serverId) || !isRecord(category)) return;
    const fields = category as unknown as Partial<Category>;
    if (isActive(serverId)) store().updateCategory(category.id, fields);
    else
      store().updateCategoriesCache(serverId, (list) =>
        list.map((c) => (c.id === category.id ? { ...c, ...fields } : c)),
      );
  },
  'server:category_deleted': ({ serverId, categoryId }: ServerEventPayload<'server:category_deleted'>) => {
    if (!isId(serverId) || !isId(categoryId)) return;
    if (isActive(serverId)) {
      store().removeCategory(categoryId);
      return;
    }
    store().updateCategoriesCache(serverId, (list) => list.filter((c) => c.id !== categoryId));
    store().updateChannelsCache(serverId, (list) => uncategorise(list, categoryId));
  },
  'user:status': ({ userId, status }: ServerEventPayload<'user:status'>) => {
    if (isId(userId) && typeof status === 'string') store().updateMemberStatus(userId, status as UserStatus);
  },
  'user:activity': ({ userId, activity, details }: ServerEventPayload<'user:activity'>) => {
    if (isId(userId)) store().updateMemberActivity(userId, activity ?? null, details ?? null);
  },
  'user:decorations_updated': ({ userId, decorations }: ServerEventPayload<'user:decorations_updated'>) => {
    if (isId(userId) && decorations && typeof decorations === 'object')
      store().updateMemberDecorations(userId, decorations);
  },
};
