import type { PresenceActivityPayload } from '@kavrim/contract';

export const GAME_POLL_MS = 10_000;

/** What the poller needs: the host's running-game answer and where to publish. */
export interface GameActivityPollerDeps {
  detect(): Promise<{ game_name: string } | null>;
  publish(payload: PresenceActivityPayload): void;
  periodMs?: number;
}

/**
 * Asks the desktop host for the running game at once and then every 10 s, and publishes the game
 * only when it changes ("Playing <name>"; both null when it ends). A failed host call changes
 * nothing; an answer that arrives after `stop` publishes nothing.
 */
export class GameActivityPoller {
  private timer: ReturnType<typeof setInterval> | null = null;
  private published: string | null = null;
  private running = false;

  constructor(private readonly deps: GameActivityPollerDeps) {}

  start(): void {
    this.running = true;
    void this.poll();
    this.timer = setInterval(() => void this.poll(), this.deps.periodMs ?? GAME_POLL_MS);
  }

  stop(): void {
    this.running = false;
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
    if (this.published !== null) this.deps.publish({ activity: null, details: null });
    this.published = null;
  }

  private async poll(): Promise<void> {
    let name: string | null;
    try {
      name = (await this.deps.detect())?.game_name ?? null;
    } catch {
      return;
    }
    if (!this.running || name === this.published) return;
    this.published = name;
    this.deps.publish(
      name === null ? { activity: null, details: null } : { activity: name, details: `Playing ${name}` },
    );
  }
}
