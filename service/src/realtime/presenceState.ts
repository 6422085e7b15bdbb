import type { SelectableStatus, ServerEventName, ServerToClientEvents } from '@kavrim/contract';

/** Delivers one event to the rooms' connections (the emitter's `toRooms(...).emit`). */
export type PresenceDelivery = <E extends ServerEventName>(
  rooms: readonly string[],
  event: E,
  ...args: Parameters<ServerToClientEvents[E]>
) => void;

/** What the state answers when a connection ends. */
export interface Departure {
  /** Connections the user still has, on any process. */
  remaining: number;
  /** True when this was the last one and an activity was set (it is now forgotten). */
  hadActivity: boolean;
}

/**
 * The presence facts that must be the same on every service process: how many connections each
 * user has, the automatic status (idle) held outside the database, and whether an activity is
 * set. `MemoryPresenceState` keeps them in this process (one process, the embedded default);
 * `RedisPresenceState` keeps them in Redis for several processes behind one address.
 */
export interface PresenceState {
  /** Counts a connection; answers the user's connections afterwards. Takes effect in call order. */
  connected(userId: string, connectionId: string): Promise<number>;
  /** Uncounts a connection; the last one forgets the automatic status and the activity. */
  disconnected(userId: string, connectionId: string): Promise<Departure>;
  connectionCount(userId: string): Promise<number>;
  autoStatus(userId: string): Promise<SelectableStatus | null>;
  setAutoStatus(userId: string, status: SelectableStatus | null): Promise<void>;
  setActivity(userId: string, activity: string | null): Promise<void>;
  /** True while the user reports an activity (a running game). */
  hasActivity(userId: string): Promise<boolean>;
  /**
   * Runs one user's check-and-announce step while no other process runs one for the same user,
   * so that a reconnection elsewhere cannot be overtaken by a late "OFFLINE".
   */
  exclusive(userId: string, step: () => Promise<void>): Promise<void>;
  /** Sends a presence event; every process delivers them in the order they were made. */
  announce: PresenceDelivery;
  /**
   * Begins watching for processes that ended without saying goodbye: their users' connections are
   * uncounted and `onLastGone` runs for each user left without one.
   */
  start(onLastGone: (userId: string, hadActivity: boolean) => Promise<void>): void;
  /** Stops the watch and withdraws this process (after its own connections were closed). */
  stop(): Promise<void>;
}

/** All presence facts in this process's memory. */
export class MemoryPresenceState implements PresenceState {
  private readonly connections = new Map<string, Set<string>>();
  private readonly autoStatuses = new Map<string, SelectableStatus>();
  private readonly activities = new Set<string>();

  constructor(readonly announce: PresenceDelivery) {}

  async connected(userId: string, connectionId: string): Promise<number> {
    const set = this.connections.get(userId) ?? new Set<string>();
    set.add(connectionId);
    this.connections.set(userId, set);
    return set.size;
  }

  async disconnected(userId: string, connectionId: string): Promise<Departure> {
    const set = this.connections.get(userId);
    set?.delete(connectionId);
    if (set && set.size > 0) return { remaining: set.size, hadActivity: false };
    this.connections.delete(userId);
    this.autoStatuses.delete(userId);
    return { remaining: 0, hadActivity: this.activities.delete(userId) };
  }

  async connectionCount(userId: string): Promise<number> {
    return this.connections.get(userId)?.size ?? 0;
  }

  async autoStatus(userId: string): Promise<SelectableStatus | null> {
    return this.autoStatuses.get(userId) ?? null;
  }

  async setAutoStatus(userId: string, status: SelectableStatus | null): Promise<void> {
    if (status === null) this.autoStatuses.delete(userId);
    else this.autoStatuses.set(userId, status);
  }

  async setActivity(userId: string, activity: string | null): Promise<void> {
    if (activity === null) this.activities.delete(userId);
    else this.activities.add(userId);
  }

  async hasActivity(userId: string): Promise<boolean> {
    return this.activities.has(userId);
  }

  exclusive(_userId: string, step: () => Promise<void>): Promise<void> {
    // One process: the recorder already runs a user's steps one after the other.
    return step();
  }

  start(): void {}

  async stop(): Promise<void> {}
}
