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
   * announced (when it changes what others see) and held until the user's next status or the last
   * connection ends. An automatic status never shows an invisible user, nor hides a running game.
   */
  setStatus(userId: string, status: SelectableStatus, auto = false): Promise<void> {
    return this.serialize(userId, () =>
      this.state.exclusive(userId, async () => {
        if (auto) {
          if ((await this.chosenStatus(userId)) === 'OFFLINE') return;
          const before = await this.effectiveStatus(userId);
          await this.state.setAutoStatus(userId, status);
          const after = await this.effectiveStatus(userId);
          if (after !== before) await this.announceStatus(userId, after);
          return;
        }
        await this.state.setAutoStatus(userId, null);
        await this.db
          .updateTable('users')
          .set({ status, updated_at: new Date().toISOString() })
          .where('id', '=', userId)
          .execute();
        // A status stored while no connection is up is announced with the next connection.
        if (await this.isOnline(userId)) await this.announceStatus(userId, await this.effectiveStatus(userId));
      }),
    );
  }

  /**
   * Records the reported activity (a running game) and announces it. While one is reported, a
   * user whose own choice is "ONLINE" is shown "IN_GAME"; the change of shown status is announced
   * too. An invisible user's activity reaches only their own connections and is not stored where
   * member lists read it.
   */
  setActivity(userId: string, activity: string | null, details: string | null): Promise<void> {
    return this.serialize(userId, async () => {
      await this.state.exclusive(userId, async () => {
        const before = await this.effectiveStatus(userId);
        await this.state.setActivity(userId, activity);
        const invisible = (await this.chosenStatus(userId)) === 'OFFLINE';
        await this.writeActivity(userId, invisible ? null : activity, invisible ? null : details);
        await this.announceActivity(userId, activity, details, invisible);
        const after = await this.effectiveStatus(userId);
        if (after !== before) await this.announceStatus(userId, after);
      });
    });
  }

  /** The status others should see now: "OFFLINE" without a connection. */
  async effectiveStatus(userId: string): Promise<UserStatus> {
    if (!(await this.isOnline(userId))) return 'OFFLINE';
    const [chosen, auto, playing] = await Promise.all([
      this.chosenStatus(userId),
      this.state.autoStatus(userId),
      this.state.hasActivity(userId),
    ]);
    return shownStatus(chosen, auto, playing);
  }

  /** The status the user picked (stored), whatever is shown now. */
  async chosenStatus(userId: string): Promise<UserStatus> {
    const row = await this.db.selectFrom('users').select('status').where('id', '=', userId).executeTakeFirst();
    return (row?.status as UserStatus | undefined) ?? 'ONLINE';
  }

  private async announceStatus(userId: string, status: UserStatus): Promise<void> {
    this.state.announce(await this.audienceRooms(userId), 'user:status', { userId, status });
  }

  private async announceActivity(
    userId: string,
    activity: string | null,
    details: string | null,
    ownOnly = false,
  ): Promise<void> {
    const rooms = ownOnly ? [userRoom(userId)] : await this.audienceRooms(userId);
    this.state.announce(rooms, 'user:activity', { userId, activity, details });
  }

  /** Ids of the users added audiences name for `userId` (friends and the like), beyond co-members. */
  async extraAudienceOf(userId: string): Promise<string[]> {
    return (await Promise.all(this.audiences.map((audience) => audience(userId)))).flat();
  }

  private async audienceRooms(userId: string): Promise<string[]> {
    const serverIds = await this.membership.serverIdsOfUser(userId);
    const extra = await this.extraAudienceOf(userId);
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

/**
 * What others see from the user's choice, the automatic status and whether a game is reported:
 * invisible stays "OFFLINE"; a user who chose "ONLINE" and plays is "IN_GAME"; else an automatic
 * status stands in for the choice.
 */
export function shownStatus(chosen: UserStatus, auto: SelectableStatus | null, playing: boolean): UserStatus {
  if (chosen === 'OFFLINE') return 'OFFLINE';
  if (playing && chosen === 'ONLINE') return 'IN_GAME';
  return auto ?? chosen;
}
