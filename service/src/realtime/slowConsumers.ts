import type { RealtimeServer } from './types.js';

/** How far a connection may fall behind before it is dropped, and how often that is checked. */
export interface SlowConsumerLimits {
  /** Packets waiting in the service for one connection. */
  maxQueuedPackets: number;
  sweepIntervalMs: number;
}

export const DEFAULT_SLOW_CONSUMER_LIMITS: SlowConsumerLimits = { maxQueuedPackets: 1000, sweepIntervalMs: 1000 };

// engine.io keeps the packets it could not hand to the transport yet in `writeBuffer`; the field is
// not part of its typings but is the only place the backlog of one connection can be read.
interface QueuedConnection {
  writeBuffer?: unknown[];
  close(discard?: boolean): void;
}

/**
 * Drops connections whose backlog keeps growing. Socket.IO queues without limit for a client that
 * reads slower than events arrive, so one stalled client could otherwise hold the service's memory
 * hostage under load. A dropped client reconnects on its own and re-joins its rooms; what it missed
 * it reloads like after any other network drop.
 */
export class SlowConsumerGuard {
  private timer: NodeJS.Timeout | null = null;
  dropped = 0;

  constructor(
    private readonly io: RealtimeServer,
    private readonly limits: SlowConsumerLimits,
    private readonly onDrop: (userId: string, queued: number) => void,
  ) {}

  start(): void {
    if (this.timer) return;
    this.timer = setInterval(() => this.sweep(), this.limits.sweepIntervalMs);
    this.timer.unref();
  }

  stop(): void {
    if (this.timer) clearInterval(this.timer);
    this.timer = null;
  }

  sweep(): void {
    for (const socket of this.io.of('/').sockets.values()) {
      const conn = socket.conn as unknown as QueuedConnection;
      const queued = conn.writeBuffer?.length ?? 0;
      if (queued > this.limits.maxQueuedPackets) {
        this.dropped += 1;
        this.onDrop(socket.data.userId, queued);
        // Discarding closes the transport at once instead of waiting for the backlog to drain.
        conn.close(true);
      }
    }
  }
}
