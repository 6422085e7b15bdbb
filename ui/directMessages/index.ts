// The direct-messages subsystem: conversations, their messages and unread counts. Everything the
// application needs from it is this one descriptor, plus the store other subsystems may read.
export { directMessagesSubsystem } from './subsystem';
export { useDmStore } from './store/DmStore';
