// What a subsystem folder exports (one descriptor from its index.ts) and the shell frames it may fill.
export {
  defineSubsystem,
  type EventCoverage,
  type HandlersFor,
  type Proven,
  type HandledByAny,
  type HandledEvents,
  type HandledTwice,
  type RealtimeHandlers,
  type SubsystemDescriptor,
} from './descriptor';
export type {
  RailServer,
  ShellActions,
  ShellSelection,
  ShellSlotParts,
  ShellSlots,
  StartupUpdate,
  UnreadConversation,
} from './shellSlots';
export type { ResubscriptionSources } from '../realtime/resubscribe';
export type { AuthUser } from '../auth/types';
