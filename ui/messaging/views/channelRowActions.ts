import type { TFunction } from 'i18next';
import { dialogs } from '../../core/dialog';
import { channelMessages } from '../runtime';
import type { MessageRowActions } from './MessageRow';

/**
 * What a channel's message rows do: edit, delete after asking, react and pin through the channel
 * operations. `reply` is the view's own (the room chat offers none).
 */
export function channelRowActions(
  channelId: string,
  t: TFunction,
  reply: MessageRowActions['reply'],
): MessageRowActions {
  return {
    reply,
    edit: (message, text) => void channelMessages.edit(channelId, message.id, text),
    remove: (message) =>
      void dialogs.confirm(t('common.delete'), t('chat.deleteConfirm')).then((yes) => {
        if (yes) void channelMessages.remove(channelId, message.id);
      }),
    react: (message, emoji) => void channelMessages.toggleReaction(channelId, message.id, emoji),
    togglePin: (message) =>
      void (message.isPinned
        ? channelMessages.unpin(channelId, message.id)
        : channelMessages.pin(channelId, message.id)),
  };
}
