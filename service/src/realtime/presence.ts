import type { SelectableStatus, UserStatus } from '@kavrim/contract';
import type { Db } from '../storage/database.js';
import type { PresenceState } from './presenceState.js';
import type { MembershipRepository } from '../shared/membership.js';
import { serverRoom, userRoom } from './rooms.js';

/** Extra users who should hear a user's presence (friends, once they exist); resolves to their ids. */
export type PresenceAudience = (userId: string) => Promise<readonly string[]>;

/**
 * Records presence and announces it with "user:status" / "user:activity" to everyone who shares a
 * server with the user, to the user's own connections, and to any audience added later.
 *
 * The status the user chose lives on `users.status`. An automatic idle is held outside the
 * database (in `PresenceState`): persisting it would leave a user who quit while idle shown as
 * idle on the next start, since the client announces "ONLINE" only after an idle it set itself in
 * the same run.
 *
 * Connections are counted per user across every service process (`PresenceState`): the first one
 * announces the user's status, the last one leaving announces "OFFLINE" and clears the activity.
 * A user who chose "OFFLINE" (invisible) is never announced as anything else.
 */
export class PresenceRecorder {
  private readonly audiences: PresenceAudience[] = [];
  // Announcements of one user run one after the other so that a quick disconnect and reconnect
  // cannot reach others as "ONLINE" followed by a late "OFFLINE"; the state extends that to
  // steps of other processes.
  private readonly chains = new Map<string, Promise<void>>();

  constructor(
    private readonly db: Db,
    private readonly membership: MembershipRepository,
    private readonly state: PresenceState,
    private readonly onError: (err: unknown) => void,
  ) {}

  addAudience(audience: PresenceAudience): void {
    this.audiences.push(audience);
  }

  /** True while the user has a connection on any process. */
  async isOnline(userId: string): Promise<boolean> {
    return (await this.state.connectionCount(userId)) > 0;
  }

  /** Hears connections that ended with a process that died (see `PresenceState.start`). */
  start(): void {
    this.state.start((userId, hadActivity) => this.lastConnectionGone(userId, hadActivity));
  }

  /** Withdraws this process from the shared state, after its connections were closed. */
  stop(): Promise<void> {
    return this.state.stop();
  }

  connected(userId: string, connectionId: string): Promise<void> {
    // Counted now, in call order; the announcement waits its turn.
    const counted = this.state.connected(userId, connectionId);
    counted.catch(() => undefined);
    return this.serialize(userId, async () => {
      const count = await counted;
      await this.touch(userId);
      if (count !== 1) return;
      await this.state.exclusive(userId, async () => {
        if (!(await this.isOnline(userId))) return;
        const status = await this.effectiveStatus(userId);
        if (status !== 'OFFLINE') await this.announceStatus(userId, status);
      });
    });
  }

  disconnected(userId: string, connectionId: string): Promise<void> {
    const departed = this.state.disconnected(userId, connectionId);
    departed.catch(() => undefined);
    return this.serialize(userId, async () => {
      const { remaining, hadActivity } = await departed;
      if (remaining === 0) await this.lastConnectionGone(userId, hadActivity);
    });
  }

  private lastConnectionGone(userId: string, hadActivity: boolean): Promise<void> {
    return this.state.exclusive(userId, async () => {
      if (await this.isOnline(userId)) return;
      await this.writeActivity(userId, null, null);
      const chosen = await this.chosenStatus(userId);
      if (chosen !== 'OFFLINE') await this.announceStatus(userId, 'OFFLINE');
      if (hadActivity) await this.announceActivity(userId, null, null);
    });
  }

  /** Resolves once every recording under way has finished (before the database closes). */
  async settled(): Promise<void> {
    while (this.chains.size > 0) await Promise.all([...this.chains.values()]);
  }

  heartbeat(userId: string): Promise<void> {
    return this.serialize(userId, () => this.touch(userId));
  }

  /**
   * A status published by the user (`auto` false) is stored and announced; an automatic one is
   * announced and held until the user's next status or the last connection ends.
   */
  setStatus(userId: string, status: SelectableStatus, auto = false): Promise<void> {
    return this.serialize(userId, async () => {
      if (auto) {
        await this.state.setAutoStatus(userId, status);
      } else {
        await this.state.setAutoStatus(userId, null);
        await this.db
          .updateTable('users')
          .set({ status, updated_at: new Date().toISOString() })
          .where('id', '=', userId)
          .execute();
      }
      await this.state.exclusive(userId, () => this.announceStatus(userId, status));
    });
  }

  setActivity(userId: string, activity: string | null, details: string | null): Promise<void> {
    return this.serialize(userId, async () => {
      await this.state.setActivity(userId, activity);
      await this.writeActivity(userId, activity, details);
      await this.state.exclusive(userId, () => this.announceActivity(userId, activity, details));
    });
  }

  /** The status others should see now: "OFFLINE" without a connection. */
  async effectiveStatus(userId: string): Promise<UserStatus> {
    if (!(await this.isOnline(userId))) return 'OFFLINE';
    return (await this.state.autoStatus(userId)) ?? (await this.chosenStatus(userId));
  }

  private async chosenStatus(userId: string): Promise<UserStatus> {
    const row = await this.db.selectFrom('users').select('status').where('id', '=', userId).executeTakeFirst();
    return (row?.status as UserStatus | undefined) ?? 'ONLINE';
  }

  private async announceStatus(userId: string, status: UserStatus): Promise<void> {
    this.state.announce(await this.audienceRooms(userId), 'user:status', { userId, status });
  }

  private async announceActivity(userId: string, activity: string | null, details: string | null): Promise<void> {
    this.state.announce(await this.audienceRooms(userId), 'user:activity', { userId, activity, details });
  }

  private async audienceRooms(userId: string): Promise<string[]> {
    const serverIds = await this.membership.serverIdsOfUser(userId);
    const extra = (await Promise.all(this.audiences.map((audience) => audience(userId)))).flat();
    return [userRoom(userId), ...serverIds.map(serverRoom), ...extra.map(userRoom)];
  }

  private async touch(userId: string): Promise<void> {
    const now = new Date().toISOString();
    await this.db
      .insertInto('user_presence')
      .values({ user_id: userId, last_seen_at: now, updated_at: now })
      .onConflict((oc) => oc.column('user_id').doUpdateSet({ last_seen_at: now }))
      .execute();
  }

  private async writeActivity(userId: string, activity: string | null, details: string | null): Promise<void> {
    const now = new Date().toISOString();
    await this.db
      .insertInto('user_presence')
      .values({
        user_id: userId,
        last_seen_at: now,
        current_activity: activity,
        current_activity_details: details,
        updated_at: now,
      })
      .onConflict((oc) =>
        oc.column('user_id').doUpdateSet({
          current_activity: activity,
          current_activity_details: details,
          updated_at: now,
        }),
      )
      .execute();
  }

  private serialize(userId: string, step: () => Promise<void>): Promise<void> {
    const previous = this.chains.get(userId) ?? Promise.resolve();
    const next = previous.then(step).catch(this.onError);
    this.chains.set(userId, next);
    void next.then(() => {
      if (this.chains.get(userId) === next) this.chains.delete(userId);
    });
    return next;
  }
}
