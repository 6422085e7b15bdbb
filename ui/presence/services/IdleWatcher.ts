import type { UserStatus } from '@kavrim/contract';
import type { PresenceUpdatePayload } from '@kavrim/contract';

/** Five minutes without input. */
export const IDLE_AFTER_MS = 300_000;

const ACTIVITY_EVENTS = ['mousemove', 'mousedown', 'keydown', 'touchstart', 'scroll', 'click'] as const;

/** What the watcher needs from the page: where input arrives, the connection and the own status. */
export interface IdleWatcherDeps {
  target: Pick<Window, 'addEventListener' | 'removeEventListener'>;
  isConnected(): boolean;
  ownStatus(): UserStatus | undefined;
  publish(payload: PresenceUpdatePayload): void;
  idleAfterMs?: number;
}

/**
 * Publishes an automatic "IDLE" after a stretch without input while the own status is "ONLINE",
 * and "ONLINE" again on the next input after an idle it set itself. A status the user picked
 * (idle, do not disturb, invisible) is never changed. It never writes the own record: the
 * service's "user:status" answer does.
 */
export class IdleWatcher {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private autoIdle = false;
  private readonly onActivity = (): void => this.activity();

  constructor(private readonly deps: IdleWatcherDeps) {}

  start(): void {
    for (const event of ACTIVITY_EVENTS) this.deps.target.addEventListener(event, this.onActivity, { passive: true });
    this.deps.target.addEventListener('focus', this.onActivity);
    this.activity();
  }

  stop(): void {
    for (const event of ACTIVITY_EVENTS) this.deps.target.removeEventListener(event, this.onActivity);
    this.deps.target.removeEventListener('focus', this.onActivity);
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private activity(): void {
    if (this.autoIdle) {
      this.autoIdle = false;
      const own = this.ownStatus();
      if (this.deps.isConnected() && (own === 'IDLE' || own === 'ONLINE')) this.deps.publish({ status: 'ONLINE' });
    }
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = setTimeout(() => this.expire(), this.deps.idleAfterMs ?? IDLE_AFTER_MS);
  }

  private expire(): void {
    this.timer = null;
    if (!this.deps.isConnected() || this.ownStatus() !== 'ONLINE') return;
    this.autoIdle = true;
    this.deps.publish({ status: 'IDLE', auto: true });
  }

  /** An absent own status counts as "ONLINE". */
  private ownStatus(): UserStatus {
    return this.deps.ownStatus() ?? 'ONLINE';
  }
}
