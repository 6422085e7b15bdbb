import crypto from 'node:crypto';
import type { AuthTokens, SessionRecord } from '@kavrim/contract';
import type { Db } from '../storage/database.js';
import type { AccessTokenIssuer } from './accessTokens.js';
import { hashToken, randomToken } from './tokenHash.js';
import { newId } from '../shared/ids.js';
import { apiError } from '../errors/catalogue.js';

export interface SessionOptions {
  refreshTtlSeconds: number;
  /** Key the successor of a refresh token is derived with (see `rotate`). */
  successorKey: Uint8Array;
  /** Seconds in which a just-exchanged refresh token may be presented again (two tabs refreshing at once). */
  rotationGraceSeconds?: number;
}

export const ROTATION_GRACE_SECONDS = 10;

export interface DeviceFacts {
  deviceInfo?: string | null;
  ipAddress?: string | null;
}

export interface OpenOptions extends DeviceFacts {
  /** Shorter lifetimes for tokens that travel where they may be seen (OAuth result links). */
  accessTtlSeconds?: number;
  firstRefreshTtlSeconds?: number;
}

/** Sessions with rotating refresh tokens: each token works once, and a reused one ends its session. */
export class SessionService {
  private readonly endedListeners = new Set<(sessionIds: string[]) => void>();

  constructor(
    private readonly db: Db,
    private readonly tokens: AccessTokenIssuer,
    private readonly options: SessionOptions,
  ) {}

  async open(userId: string, opts: OpenOptions = {}): Promise<AuthTokens & { sessionId: string }> {
    const now = new Date();
    const sessionId = newId();
    const refreshToken = randomToken();
    const refreshTtl = opts.firstRefreshTtlSeconds ?? this.options.refreshTtlSeconds;
    await this.db
      .insertInto('sessions')
      .values({
        id: sessionId,
        user_id: userId,
        refresh_token_hash: hashToken(refreshToken),
        refresh_expires_at: new Date(now.getTime() + refreshTtl * 1000).toISOString(),
        device_info: clip(opts.deviceInfo, 255),
        ip_address: clip(opts.ipAddress, 64),
        created_at: now.toISOString(),
        last_used_at: now.toISOString(),
        revoked_at: null,
      })
      .execute();
    const accessToken = await this.tokens.sign({ userId, sessionId }, opts.accessTtlSeconds);
    return { sessionId, accessToken, refreshToken };
  }

  /**
   * The refresh token that follows `token`. Derived, not drawn, so that the same token presented
   * twice within the grace period yields the same successor on any process, with nothing stored;
   * without the key it is as unpredictable as a random one.
   */
  private successorOf(token: string): string {
    return crypto.createHmac('sha256', this.options.successorKey).update(token).digest('base64url');
  }

  /**
   * Exchanges a refresh token for a new pair. A token that was already exchanged ends its session,
   * except within a short grace period while its successor is still the session's current token:
   * that is two tabs (or a retried request) refreshing at once, and both get the same new refresh
   * token. A replay after the successor was used, or after the grace period, is taken as theft.
   */
  async rotate(refreshToken: string, facts: DeviceFacts = {}): Promise<AuthTokens> {
    const hash = hashToken(refreshToken);
    const now = new Date();
    // Failures leave the transaction by value: throwing inside would roll back the revocation of a reused token.
    let reusedSessionId: string | null = null;
    const outcome = await this.db.transaction().execute(async (trx): Promise<AuthTokens | null> => {
      const session = await trx
        .selectFrom('sessions')
        .selectAll()
        .where('refresh_token_hash', '=', hash)
        .executeTakeFirst();
      if (!session) {
        const reused = await trx
          .selectFrom('session_refresh_tokens')
          .select(['session_id', 'rotated_at'])
          .where('token_hash', '=', hash)
          .executeTakeFirst();
        if (reused) {
          const raced = await this.withinGrace(trx, reused.session_id, refreshToken, reused.rotated_at, now);
          if (raced) return raced;
          // Someone holds a token that was already exchanged: either copy may be the thief's.
          const ended = await trx
            .updateTable('sessions')
            .set({ revoked_at: now.toISOString() })
            .where('id', '=', reused.session_id)
            .where('revoked_at', 'is', null)
            .returning('id')
            .executeTakeFirst();
          reusedSessionId = ended?.id ?? null;
        }
        return null;
      }
      if (session.revoked_at || new Date(session.refresh_expires_at) <= now) return null;
      const next = this.successorOf(refreshToken);
      await trx
        .insertInto('session_refresh_tokens')
        .values({ token_hash: hash, session_id: session.id, rotated_at: now.toISOString() })
        // Two processes exchanging the same token at once derive the same successor: one row does.
        .onConflict((oc) => oc.column('token_hash').doNothing())
        .execute();
      await trx
        .updateTable('sessions')
        .set({
          refresh_token_hash: hashToken(next),
          refresh_expires_at: new Date(now.getTime() + this.options.refreshTtlSeconds * 1000).toISOString(),
          last_used_at: now.toISOString(),
          ...(facts.ipAddress ? { ip_address: clip(facts.ipAddress, 64) } : {}),
          ...(facts.deviceInfo ? { device_info: clip(facts.deviceInfo, 255) } : {}),
        })
        .where('id', '=', session.id)
        .execute();
      const accessToken = await this.tokens.sign({ userId: session.user_id, sessionId: session.id });
      return { accessToken, refreshToken: next };
    });
    if (reusedSessionId) this.announceEnded([reusedSessionId]);
    if (!outcome) throw apiError('INVALID_REFRESH_TOKEN');
    return outcome;
  }

  /** The same new pair again when the presented token was exchanged a moment ago and its successor is unused. */
  private async withinGrace(
    trx: Db,
    sessionId: string,
    refreshToken: string,
    rotatedAt: string,
    now: Date,
  ): Promise<AuthTokens | null> {
    const graceMs = (this.options.rotationGraceSeconds ?? ROTATION_GRACE_SECONDS) * 1000;
    if (now.getTime() - Date.parse(rotatedAt) > graceMs) return null;
    const successor = this.successorOf(refreshToken);
    const session = await trx
      .selectFrom('sessions')
      .select(['user_id', 'refresh_token_hash', 'revoked_at', 'refresh_expires_at'])
      .where('id', '=', sessionId)
      .executeTakeFirst();
    if (!session || session.revoked_at || new Date(session.refresh_expires_at) <= now) return null;
    if (session.refresh_token_hash !== hashToken(successor)) return null;
    const accessToken = await this.tokens.sign({ userId: session.user_id, sessionId });
    return { accessToken, refreshToken: successor };
  }

  /**
   * Hears every session that ends (sign-out, revocation, refresh-token reuse), so that live
   * connections opened with its tokens can be closed at once.
   */
  onEnded(listener: (sessionIds: string[]) => void): () => void {
    this.endedListeners.add(listener);
    return () => this.endedListeners.delete(listener);
  }

  private announceEnded(sessionIds: string[]): void {
    if (sessionIds.length === 0) return;
    for (const listener of this.endedListeners) listener(sessionIds);
  }

  async revoke(sessionId: string): Promise<void> {
    const ended = await this.db
      .updateTable('sessions')
      .set({ revoked_at: new Date().toISOString() })
      .where('id', '=', sessionId)
      .where('revoked_at', 'is', null)
      .returning('id')
      .execute();
    this.announceEnded(ended.map((row) => row.id));
  }

  /** Revokes one of the user's own sessions; false when there is no such open session. */
  async revokeOwn(userId: string, sessionId: string): Promise<boolean> {
    const ended = await this.db
      .updateTable('sessions')
      .set({ revoked_at: new Date().toISOString() })
      .where('id', '=', sessionId)
      .where('user_id', '=', userId)
      .where('revoked_at', 'is', null)
      .returning('id')
      .execute();
    this.announceEnded(ended.map((row) => row.id));
    return ended.length > 0;
  }

  async revokeAllExcept(userId: string, keepSessionId: string | null): Promise<void> {
    let query = this.db
      .updateTable('sessions')
      .set({ revoked_at: new Date().toISOString() })
      .where('user_id', '=', userId)
      .where('revoked_at', 'is', null);
    if (keepSessionId) query = query.where('id', '!=', keepSessionId);
    const ended = await query.returning('id').execute();
    this.announceEnded(ended.map((row) => row.id));
  }

  async list(userId: string, currentSessionId: string): Promise<SessionRecord[]> {
    const rows = await this.db
      .selectFrom('sessions')
      .select(['id', 'device_info', 'ip_address', 'last_used_at'])
      .where('user_id', '=', userId)
      .where('revoked_at', 'is', null)
      .where('refresh_expires_at', '>', new Date().toISOString())
      .orderBy('last_used_at', 'desc')
      .execute();
    return rows.map((row) => ({
      id: row.id,
      ...(row.device_info ? { deviceInfo: row.device_info } : {}),
      ...(row.ip_address ? { ipAddress: row.ip_address } : {}),
      lastUsedAt: row.last_used_at,
      current: row.id === currentSessionId,
    }));
  }
}

function clip(value: string | null | undefined, max: number): string | null {
  if (!value) return null;
  return value.length > max ? value.slice(0, max) : value;
}
