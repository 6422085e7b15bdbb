import type { RealtimeServer } from './types.js';

/** How far a connection may fall behind before it is dropped, and how often that is checked. */
export interface SlowConsumerLimits {
  /** Packets waiting in the service for one connection, not yet handed to its transport. */
  maxQueuedPackets: number;
  /** Bytes handed to the WebSocket but not yet taken by the network. */
  maxBufferedBytes: number;
  sweepIntervalMs: number;
}

export const DEFAULT_SLOW_CONSUMER_LIMITS: SlowConsumerLimits = {
  maxQueuedPackets: 256,
  maxBufferedBytes: 256 * 1024,
  sweepIntervalMs: 1000,
};

// engine.io keeps the packets it could not hand to the transport yet in `writeBuffer`, and the ws
// socket under a WebSocket transport reports what it holds in `bufferedAmount`. Neither is part of
// engine.io's typings, but together they are the whole backlog of one connection.
interface QueuedConnection {
  writeBuffer?: unknown[];
  transport?: { socket?: { bufferedAmount?: unknown } };
  close(discard?: boolean): void;
}

export interface Backlog {
  packets: number;
  bytes: number;
}

function backlogOf(conn: QueuedConnection): Backlog {
  const bytes = conn.transport?.socket?.bufferedAmount;
  return { packets: conn.writeBuffer?.length ?? 0, bytes: typeof bytes === 'number' ? bytes : 0 };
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
    private readonly onDrop: (userId: string, backlog: Backlog) => void,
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
      const backlog = backlogOf(conn);
      if (backlog.packets > this.limits.maxQueuedPackets || backlog.bytes > this.limits.maxBufferedBytes) {
        this.dropped += 1;
        this.onDrop(socket.data.userId, backlog);
        // Discarding closes the transport at once instead of waiting for the backlog to drain.
        conn.close(true);
      }
    }
  }

  /** The backlog of all connections together (for figures and logs). */
  total(): Backlog {
    const sum: Backlog = { packets: 0, bytes: 0 };
    for (const socket of this.io.of('/').sockets.values()) {
      const one = backlogOf(socket.conn as unknown as QueuedConnection);
      sum.packets += one.packets;
      sum.bytes += one.bytes;
    }
    return sum;
  }
}
