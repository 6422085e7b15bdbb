import type { ServerEventName, ServerEventPayload } from '@kavrim/contract';
import type { AuthUser } from '../auth/types';
import type { ResubscriptionSources } from '../realtime/resubscribe';
import type { ShellSlotParts } from './shellSlots';

/** A handler per pushed event a subsystem takes; the payload type follows the event name. */
export type RealtimeHandlers = { readonly [E in ServerEventName]?: (payload: ServerEventPayload<E>) => void };

/**
 * What one subsystem brings to the application. Each subsystem folder exports exactly one of these
 * from its `index.ts`; the assembly (`ui/shell/plugins.ts`) merges them and wires them in start-up
 * order. Nothing here runs on import.
 */
export interface SubsystemDescriptor<H extends RealtimeHandlers = RealtimeHandlers> {
  /** Short name, used in logs ("communities", "messaging", ...). */
  readonly name: string;
  /** Shell frames this subsystem fills. A slot is filled by one subsystem only. */
  readonly slots?: ShellSlotParts;
  /** Pushed events this subsystem applies. Every event has exactly one owner across the application. */
  readonly realtime?: H;
  /** Where a new realtime connection reads what to rejoin; each source comes from one subsystem. */
  readonly resubscription?: Partial<ResubscriptionSources>;
  /** Runs after every sign-in and after a restored session (the user record is then loaded). */
  readonly onSignedIn?: (user: AuthUser) => void;
  /** Runs after every end of the session (sign-out, failed refresh, failed restore). */
  readonly onSignedOut?: () => void;
  /**
   * Joins a server invitation (lookup, join, select, toast). Deep links and the invite kept while
   * signed out use it; one subsystem provides it.
   */
  readonly joinInvite?: (code: string) => Promise<void>;
  /** Stores an end-to-end test may reach (only when the test asks for them before the page loads). */
  readonly testStores?: Readonly<Record<string, unknown>>;
}

/** Handlers for exactly the events `E`. */
export type HandlersFor<E extends ServerEventName> = { readonly [K in E]: (payload: ServerEventPayload<K>) => void };

/**
 * Declares a subsystem while keeping the exact set of events it handles in its type, so the
 * assembly can prove at compile time that every event has exactly one handler. Handler payloads
 * are typed by event name; an unknown event name does not compile.
 */
export function defineSubsystem<E extends ServerEventName = never>(
  descriptor: Omit<SubsystemDescriptor, 'realtime'> & { readonly realtime?: HandlersFor<E> },
): SubsystemDescriptor<HandlersFor<E>> {
  return descriptor;
}

/** The events a descriptor handles, as a union of names. */
export type HandledEvents<D> = D extends { readonly realtime?: infer H }
  ? keyof NonNullable<H> & ServerEventName
  : never;

/** Events handled by more than one of the descriptors (a union; `never` when none is). */
export type HandledTwice<T extends readonly unknown[], Seen extends ServerEventName = never> = T extends readonly [
  infer Head,
  ...infer Rest,
]
  ? (HandledEvents<Head> & Seen) | HandledTwice<Rest, Seen | HandledEvents<Head>>
  : never;

/** Events handled by any of the descriptors. */
export type HandledByAny<T extends readonly unknown[]> = HandledEvents<T[number]>;

/**
 * What the assembly must prove about its subsystems `T` and the events `Placeheld` it lists as not
 * handled yet: both unions must be empty.
 */
export interface EventCoverage<T extends readonly unknown[], Placeheld extends ServerEventName> {
  withoutHandler: Exclude<ServerEventName, HandledByAny<T> | Placeheld>;
  withTwoHandlers: HandledTwice<T> | (HandledByAny<T> & Placeheld);
}

/** `true` when `Problem` is empty; otherwise a type naming the offending events under `Label`. */
export type Proven<Problem, Label extends string> = [Problem] extends [never] ? true : { [K in Label]: Problem };
