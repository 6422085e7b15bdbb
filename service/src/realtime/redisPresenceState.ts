import crypto from 'node:crypto';
import type { SelectableStatus } from '@kavrim/contract';
import type { RedisConnection } from '../storage/redis.js';
import type { Departure, PresenceDelivery, PresenceState } from './presenceState.js';

const LOCK_TTL_MS = 5000;
const LOCK_RETRY_MS = 10;

/** How often a process says it is alive, and how long after its last word it counts as gone. */
export interface LivenessTiming {
  aliveTtlMs: number;
  refreshMs: number;
}

export const DEFAULT_LIVENESS: LivenessTiming = { aliveTtlMs: 15_000, refreshMs: 5000 };

// Deletes the lock only while it is still the caller's (it may have expired and been taken since).
const RELEASE_LOCK = `if redis.call('get', KEYS[1]) == ARGV[1] then return redis.call('del', KEYS[1]) end return 0`;

interface Announcement {
  rooms: string[];
  event: string;
  args: unknown[];
}

/**
 * Presence facts in Redis, shared by every service process:
 *
 * - `presence:conns:<user>`: set of `<process>/<connection>`; its size is the user's connection count.
 * - `presence:process:<process>`: what each process counted, so that the connections of a process
 *   that died without closing them can be uncounted by the others (`presence:alive:<process>`
 *   expires 15 s after the process stopped refreshing it).
 * - `presence:auto`, `presence:activity`: hashes by user id.
 * - `presence:lock:<user>`: one process at a time checks and announces a user's presence.
 *
 * Announcements travel on one pub/sub channel and every process, the sender included, delivers
 * them to its own connections as they arrive. Redis hands them out in the order it received
 * them, and a process publishes and then releases the user's lock on the same connection, so the
 * next announcement about that user is published after it: every client hears them in that order.
 */
export class RedisPresenceState implements PresenceState {
  private readonly channel: string;
  private timer: NodeJS.Timeout | null = null;
  private onLastGone: ((userId: string, hadActivity: boolean) => Promise<void>) | null = null;
  private sweeping: Promise<void> = Promise.resolve();

  constructor(
    private readonly redis: RedisConnection,
    private readonly deliverLocally: PresenceDelivery,
    private readonly onError: (err: unknown) => void,
    private readonly timing: LivenessTiming = DEFAULT_LIVENESS,
  ) {
    this.channel = redis.key('presence', 'events');
  }

  private member(connectionId: string): string {
    return `${this.redis.processId}/${connectionId}`;
  }

  private conns(userId: string): string {
    return this.redis.key('presence', 'conns', userId);
  }

  private processConns(processId: string): string {
    return this.redis.key('presence', 'process', processId);
  }

  async connected(userId: string, connectionId: string): Promise<number> {
    const member = this.member(connectionId);
    const replies = await this.redis.client
      .multi()
      .sAdd(this.conns(userId), member)
      .sAdd(this.processConns(this.redis.processId), `${userId} ${member}`)
      .sCard(this.conns(userId))
      .exec();
    return Number(replies[2]);
  }

  async disconnected(userId: string, connectionId: string): Promise<Departure> {
    const member = this.member(connectionId);
    const replies = await this.redis.client
      .multi()
      .sRem(this.conns(userId), member)
      .sRem(this.processConns(this.redis.processId), `${userId} ${member}`)
      .sCard(this.conns(userId))
      .exec();
    const remaining = Number(replies[2]);
    if (remaining > 0) return { remaining, hadActivity: false };
    return { remaining, hadActivity: await this.forget(userId) };
  }

  /** Drops the automatic status and activity of a user left without connections. */
  private async forget(userId: string): Promise<boolean> {
    const replies = await this.redis.client
      .multi()
      .hDel(this.redis.key('presence', 'auto'), userId)
      .hDel(this.redis.key('presence', 'activity'), userId)
      .exec();
    return Number(replies[1]) > 0;
  }

  async connectionCount(userId: string): Promise<number> {
    return this.redis.client.sCard(this.conns(userId));
  }

  async autoStatus(userId: string): Promise<SelectableStatus | null> {
    const value = await this.redis.client.hGet(this.redis.key('presence', 'auto'), userId);
    return (value as SelectableStatus | null) ?? null;
  }

  async setAutoStatus(userId: string, status: SelectableStatus | null): Promise<void> {
    const key = this.redis.key('presence', 'auto');
    if (status === null) await this.redis.client.hDel(key, userId);
    else await this.redis.client.hSet(key, userId, status);
  }

  async setActivity(userId: string, activity: string | null): Promise<void> {
    const key = this.redis.key('presence', 'activity');
    if (activity === null) await this.redis.client.hDel(key, userId);
    else await this.redis.client.hSet(key, userId, '1');
  }

  async hasActivity(userId: string): Promise<boolean> {
    return (await this.redis.client.hExists(this.redis.key('presence', 'activity'), userId)) === 1;
  }

  async exclusive(userId: string, step: () => Promise<void>): Promise<void> {
    const lock = this.redis.key('presence', 'lock', userId);
    const token = crypto.randomUUID();
    const deadline = Date.now() + LOCK_TTL_MS;
    // A holder that died lets go when the lock expires; waiting longer than that is never needed.
    while (
      (await this.redis.client.set(lock, token, {
        condition: 'NX',
        expiration: { type: 'PX', value: LOCK_TTL_MS },
      })) !== 'OK' &&
      Date.now() < deadline
    ) {
      await new Promise((resolve) => setTimeout(resolve, LOCK_RETRY_MS));
    }
    try {
      await step();
    } finally {
      await this.redis.client.eval(RELEASE_LOCK, { keys: [lock], arguments: [token] });
    }
  }

  readonly announce: PresenceDelivery = (rooms, event, ...args) => {
    if (rooms.length === 0) return;
    const message: Announcement = { rooms: [...rooms], event, args };
    this.redis.client.publish(this.channel, JSON.stringify(message)).catch(this.onError);
  };

  private receive = (raw: string): void => {
    let message: Announcement;
    try {
      message = JSON.parse(raw) as Announcement;
    } catch {
      return;
    }
    if (!Array.isArray(message.rooms) || typeof message.event !== 'string' || !Array.isArray(message.args)) return;
    // The wire carries what a process of this service published; the delivery keeps its typing.
    (this.deliverLocally as (rooms: string[], event: string, ...args: unknown[]) => void)(
      message.rooms,
      message.event,
      ...message.args,
    );
  };

  start(onLastGone: (userId: string, hadActivity: boolean) => Promise<void>): void {
    this.onLastGone = onLastGone;
    void this.redis.subscriber.subscribe(this.channel, this.receive).catch(this.onError);
    const beat = (): void => {
      this.sweeping = this.heartbeat().catch(this.onError);
    };
    beat();
    this.timer = setInterval(beat, this.timing.refreshMs);
    this.timer.unref();
  }

  async stop(): Promise<void> {
    if (this.timer) clearInterval(this.timer);
    this.timer = null;
    await this.sweeping;
    const id = this.redis.processId;
    await this.redis.subscriber.unsubscribe(this.channel, this.receive).catch(this.onError);
    await this.redis.client
      .multi()
      .sRem(this.redis.key('presence', 'processes'), id)
      .del([this.redis.key('presence', 'alive', id), this.processConns(id)])
      .exec()
      .catch(this.onError);
  }

  /** Says this process is alive, then uncounts the connections of processes that are not. */
  private async heartbeat(): Promise<void> {
    const processes = this.redis.key('presence', 'processes');
    const self = this.redis.processId;
    await this.redis.client
      .multi()
      .sAdd(processes, self)
      .set(this.redis.key('presence', 'alive', self), '1', {
        expiration: { type: 'PX', value: this.timing.aliveTtlMs },
      })
      .exec();
    for (const id of await this.redis.client.sMembers(processes)) {
      if (id === self || (await this.redis.client.exists(this.redis.key('presence', 'alive', id)))) continue;
      await this.reap(id);
    }
  }

  private async reap(processId: string): Promise<void> {
    // Only one survivor cleans up after a given process.
    const claim = await this.redis.client.set(this.redis.key('presence', 'reap', processId), this.redis.processId, {
      condition: 'NX',
      expiration: { type: 'PX', value: this.timing.aliveTtlMs * 2 },
    });
    if (claim !== 'OK') return;
    const entries = await this.redis.client.sMembers(this.processConns(processId));
    for (const entry of entries) {
      const [userId, member] = entry.split(' ');
      if (!userId || !member) continue;
      const replies = await this.redis.client.multi().sRem(this.conns(userId), member).sCard(this.conns(userId)).exec();
      if (Number(replies[1]) === 0) await this.onLastGone?.(userId, await this.forget(userId));
    }
    await this.redis.client
      .multi()
      .del(this.processConns(processId))
      .sRem(this.redis.key('presence', 'processes'), processId)
      .exec();
  }
}
