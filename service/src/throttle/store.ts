/** The outcome of counting one attempt against a limit. */
export interface ThrottleResult {
  /** True while the attempts in the window, this one included, stay within the limit. */
  allowed: boolean;
  /** Attempts counted in the current window, this one included. */
  count: number;
  /** Seconds until the window ends and counting starts afresh. */
  retryAfterSeconds: number;
}

/**
 * Counters of attempts per key in fixed windows (sign-ins per address, codes per address per day).
 * Kept behind this interface so that processes sharing state can count in one place; the memory
 * store counts for one process.
 */
export interface ThrottleStore {
  /** Counts one attempt for `key` in a window of `windowMs` and says whether it is within `limit`. */
  hit(key: string, limit: number, windowMs: number): Promise<ThrottleResult>;
  /** The attempts counted for `key` in its current window, without counting one. */
  peek(key: string, limit: number): Promise<ThrottleResult>;
  /** Forgets a key (a successful sign-in clears its failures). */
  reset(key: string): Promise<void>;
}

interface Window {
  count: number;
  endsAt: number;
}

/** Counters in this process's memory, bounded: the oldest windows give way past `maxKeys`. */
export class MemoryThrottleStore implements ThrottleStore {
  private readonly windows = new Map<string, Window>();

  constructor(
    private readonly maxKeys = 100_000,
    private readonly now: () => number = Date.now,
  ) {}

  async hit(key: string, limit: number, windowMs: number): Promise<ThrottleResult> {
    const now = this.now();
    let window = this.current(key, now);
    if (!window) {
      this.makeRoom(now);
      window = { count: 0, endsAt: now + windowMs };
    }
    window.count += 1;
    // Re-inserting keeps the map in order of last use, so the oldest entries are evicted first.
    this.windows.delete(key);
    this.windows.set(key, window);
    return this.resultOf(window, limit, now);
  }

  async peek(key: string, limit: number): Promise<ThrottleResult> {
    const now = this.now();
    const window = this.current(key, now);
    return window ? this.resultOf(window, limit, now) : { allowed: true, count: 0, retryAfterSeconds: 0 };
  }

  async reset(key: string): Promise<void> {
    this.windows.delete(key);
  }

  /** Keys held now (for figures and tests). */
  get size(): number {
    return this.windows.size;
  }

  private current(key: string, now: number): Window | undefined {
    const window = this.windows.get(key);
    if (window && window.endsAt <= now) {
      this.windows.delete(key);
      return undefined;
    }
    return window;
  }

  private makeRoom(now: number): void {
    if (this.windows.size < this.maxKeys) return;
    for (const [key, window] of this.windows) {
      if (window.endsAt <= now) this.windows.delete(key);
    }
    while (this.windows.size >= this.maxKeys) {
      const oldest = this.windows.keys().next().value;
      if (oldest === undefined) break;
      this.windows.delete(oldest);
    }
  }

  private resultOf(window: Window, limit: number, now: number): ThrottleResult {
    return {
      allowed: window.count <= limit,
      count: window.count,
      retryAfterSeconds: Math.max(1, Math.ceil((window.endsAt - now) / 1000)),
    };
  }
}
