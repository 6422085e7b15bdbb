import type { BlockedUser, FriendRequest, FriendUser, Friendship } from '@kavrim/contract';
import { apiError } from '../errors/catalogue.js';
import type { FriendEvents } from './events.js';
import type { FriendRepository, FriendRequestRow } from './repository.js';
import { areFriends, hasBlocked, isBlockedBetween } from './relations.js';
import type { Db } from '../storage/database.js';
import './errors.js';

/** The friend rules: who may ask whom, who may answer, and what each side hears. */
export class FriendService {
  constructor(
    private readonly db: Db,
    private readonly repo: FriendRepository,
    private readonly events: FriendEvents,
  ) {}

  async friends(userId: string, onlineOnly = false): Promise<Friendship[]> {
    const rows = await this.repo.friendshipsOf(userId);
    const users = await this.repo.users(rows.map((r) => r.friendId));
    const out: Friendship[] = [];
    for (const row of rows) {
      const friend = users.get(row.friendId);
      if (!friend || (onlineOnly && friend.status === 'OFFLINE')) continue;
      out.push({ id: row.id, friendId: row.friendId, friend, createdAt: row.createdAt });
    }
    return out;
  }

  async pending(userId: string): Promise<FriendRequest[]> {
    const rows = await this.repo.pendingOf(userId);
    const users = await this.repo.users(rows.flatMap((r) => [r.requester_id, r.addressee_id]));
    return rows.map((row) => this.toRequest(row, users));
  }

  /** A request to the user named `username`; the addressee hears of it at once. */
  async sendRequest(requesterId: string, username: string): Promise<FriendRequest> {
    const addresseeId = await this.repo.userIdByName(username);
    if (!addresseeId) throw apiError('USER_NOT_FOUND', { message: 'No user has this user name' });
    if (addresseeId === requesterId) throw apiError('FRIEND_REQUEST_SELF');
    if (await isBlockedBetween(this.db, requesterId, addresseeId)) throw apiError('FRIEND_REQUEST_BLOCKED');
    if (await areFriends(this.db, requesterId, addresseeId)) throw apiError('ALREADY_FRIENDS');
    const row = await this.repo.insertRequest(requesterId, addresseeId);
    if (!row) throw await this.openRequestError(requesterId, addresseeId);
    const users = await this.repo.users([requesterId, addresseeId]);
    const request = this.toRequest(row, users);
    const requester = users.get(requesterId);
    if (requester) this.events.requestReceived({ ...request, requester });
    return request;
  }

  /** Why a request could not be recorded: the pair has one open already, from one side or the other. */
  private async openRequestError(requesterId: string, addresseeId: string) {
    const open = await this.repo.requestBetween(requesterId, addresseeId);
    if (!open) return apiError('FRIEND_REQUEST_EXISTS');
    return apiError(open.requester_id === requesterId ? 'FRIEND_REQUEST_EXISTS' : 'FRIEND_REQUEST_INCOMING');
  }

  /** Only the addressee accepts; both sides hear of their new friend. */
  async accept(userId: string, requestId: string): Promise<void> {
    const request = await this.requestOf(userId, requestId);
    if (request.addressee_id !== userId) {
      throw apiError('FORBIDDEN', { message: 'Only the user who received a friend request can accept it' });
    }
    if (await isBlockedBetween(this.db, request.requester_id, request.addressee_id)) {
      await this.repo.deleteRequest(request.id);
      throw apiError('FRIEND_REQUEST_BLOCKED');
    }
    const outcome = await this.repo.acceptRequest(request);
    if (!outcome) throw apiError('FRIEND_REQUEST_NOT_FOUND');
    if (!outcome.created) return;
    const users = await this.repo.users([request.requester_id, request.addressee_id]);
    const requester = users.get(request.requester_id);
    const addressee = users.get(request.addressee_id);
    if (requester && addressee) this.events.accepted(requester, addressee);
  }

  /** The addressee declines, or the requester withdraws; nobody else may touch it. */
  async reject(userId: string, requestId: string): Promise<void> {
    const request = await this.requestOf(userId, requestId);
    if (!(await this.repo.deleteRequest(request.id))) throw apiError('FRIEND_REQUEST_NOT_FOUND');
  }

  async remove(userId: string, friendId: string): Promise<void> {
    if (!(await this.repo.deleteFriendship(userId, friendId))) throw apiError('NOT_FRIENDS');
    this.events.removed(userId, friendId);
  }

  /** Blocks a user: their requests and direct messages are refused, and a friendship ends. */
  async block(userId: string, targetId: string): Promise<void> {
    if (targetId === userId) throw apiError('BLOCK_SELF');
    if (!(await this.repo.userExists(targetId))) throw apiError('USER_NOT_FOUND');
    const { endedFriendship } = await this.repo.block(userId, targetId);
    if (endedFriendship) this.events.removed(userId, targetId);
  }

  async unblock(userId: string, targetId: string): Promise<void> {
    if (!(await hasBlocked(this.db, userId, targetId)))
      throw apiError('NOT_FOUND', { message: 'This user is not blocked' });
    await this.repo.unblock(userId, targetId);
  }

  async blocked(userId: string): Promise<BlockedUser[]> {
    const rows = await this.repo.blockedBy(userId);
    const users = await this.repo.users(rows.map((r) => r.userId));
    return rows.flatMap((row) => {
      const user = users.get(row.userId);
      return user ? [{ userId: row.userId, user, createdAt: row.createdAt }] : [];
    });
  }

  /** The request, if the user is one of its two sides; a stranger is refused. */
  private async requestOf(userId: string, requestId: string): Promise<FriendRequestRow> {
    const request = await this.repo.request(requestId);
    if (!request) throw apiError('FRIEND_REQUEST_NOT_FOUND');
    if (request.requester_id !== userId && request.addressee_id !== userId) {
      throw apiError('FORBIDDEN', { message: 'This friend request is not yours' });
    }
    return request;
  }

  private toRequest(row: FriendRequestRow, users: Map<string, FriendUser>): FriendRequest {
    const requester = users.get(row.requester_id);
    const addressee = users.get(row.addressee_id);
    return {
      id: row.id,
      requesterId: row.requester_id,
      addresseeId: row.addressee_id,
      status: 'PENDING',
      ...(requester ? { requester } : {}),
      ...(addressee ? { addressee } : {}),
      createdAt: row.created_at,
    };
  }
}
