import type { RealtimeServer } from './types.js';

/**
 * Drops this process's connections that have sent no "presence:heartbeat" (nor connected) for
 * longer than the timeout: a page that hangs while its transport still answers pings stops counting
 * as online. Dropping ends the connection like any other, so presence announces the user's departure
 * once their last connection is gone.
 */
export class HeartbeatWatch {
  private readonly lastBeat = new Map<string, number>();
  private timer: NodeJS.Timeout | null = null;

  constructor(
    private readonly io: RealtimeServer,
    private readonly timeoutMs: number,
    private readonly onDropped: (userId: string) => void,
  ) {}

  /** A connection arrived or sent a heartbeat. */
  beat(socketId: string): void {
    this.lastBeat.set(socketId, Date.now());
  }

  forget(socketId: string): void {
    this.lastBeat.delete(socketId);
  }

  start(): void {
    const period = Math.max(50, Math.min(this.timeoutMs / 4, 15_000));
    this.timer = setInterval(() => this.sweep(), period);
    this.timer.unref();
  }

  stop(): void {
    if (this.timer) clearInterval(this.timer);
    this.timer = null;
  }

  private sweep(): void {
    const limit = Date.now() - this.timeoutMs;
    for (const [socketId, at] of this.lastBeat) {
      if (at >= limit) continue;
      this.lastBeat.delete(socketId);
      const socket = this.io.of('/').sockets.get(socketId);
      if (!socket) continue;
      this.onDropped(socket.data.userId);
      socket.disconnect(true);
    }
  }
}
