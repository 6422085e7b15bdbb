// The messaging subsystem: channel messages, the composer and its pickers. Everything the
// application needs from it is this one descriptor, plus what other subsystems may reuse.
export { messagingSubsystem } from './subsystem';
export { useMessageStore } from './store/MessageStore';
export { useChatTargetStore, type ChatTarget } from './store/ChatTargetStore';
export { Emoji } from './emoji/Emoji';
export { mergeMessages } from './store/merge';
export type { Message } from './types';
// The message list, typing line and channel operations, for chats shown inside other views (voice room).
export { MessageList } from './views/MessageList';
export { TypingLine } from './views/TypingLine';
export type { MessageRowActions } from './views/MessageRow';
export type { MemberLike } from './views/messageLayout';
export { channelChatTarget, channelMessages, typingReporter } from './runtime';
export { channelRowActions } from './views/channelRowActions';
// Message rendering for any conversation (no server channel assumed): body, formatted text, attachments.
export { MessageBody } from './views/MessageBody';
export { FormattedText } from './rendering/FormattedText';
export { MessageText } from './rendering/MessageText';
export { Attachments } from './rendering/Attachments';
