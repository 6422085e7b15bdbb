// The messaging subsystem: channel messages, the composer and its pickers. Everything the
// application needs from it is this one descriptor, plus what other subsystems may reuse.
export { messagingSubsystem } from './subsystem';
export { useMessageStore } from './store/MessageStore';
export { useChatTargetStore, type ChatTarget } from './store/ChatTargetStore';
export { Emoji } from './emoji/Emoji';
export { mergeMessages } from './store/merge';
export type { Message } from './types';
