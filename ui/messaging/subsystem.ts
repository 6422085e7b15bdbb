import { registerCommunityPeers } from '../communities';
import { defineSubsystem } from '../core/subsystem';
import { Composer } from './composer/Composer';
import { outbox, useOutboxStore } from './composer/outbox';
import { channelMessageFeed, channelMessages, messageEvents, startMessaging, stopMessaging } from './runtime';
import { useChatTargetStore } from './store/ChatTargetStore';
import { useMessageStore } from './store/MessageStore';
import { ChannelMessagesView } from './views/ChannelMessagesView';

/**
 * Channel messages: the message store and its events, the full channel view the dashboard opens,
 * the composer in the bottom bar, and catching up on every (re)connection.
 */
export const messagingSubsystem = defineSubsystem({
  name: 'messaging',
  slots: { Composer },
  realtime: messageEvents,
  resubscription: {
    catchUp: async () => {
      await Promise.all([channelMessages.catchUpAll(), outbox.retryUnreached()]);
    },
  },
  onSignedIn: () => {
    registerCommunityPeers({ channelMessages: channelMessageFeed, ChannelView: ChannelMessagesView });
    startMessaging();
  },
  onSignedOut: stopMessaging,
  testStores: { messages: useMessageStore, chatTarget: useChatTargetStore, outbox: useOutboxStore },
});
