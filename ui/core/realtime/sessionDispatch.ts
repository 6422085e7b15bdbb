import type { ServerEventName, ServerEventPayload } from '@kavrim/contract';

export interface Route<E extends ServerEventName> {
  /** The subsystem that applies the event (named in the log when its handler fails). */
  owner: string;
  handle(payload: ServerEventPayload<E>): void;
}

/**
 * Every event the service pushes with the one handler that applies it. The application's assembly
 * builds it from the subsystems' descriptors; the compiler refuses a table that misses an event.
 */
export type SessionDispatchTable = { [E in ServerEventName]: Route<E> };
