import type { FriendRequest, FriendUser } from '@kavrim/contract';
import type { RealtimeEmitter } from '../realtime/emitter.js';

/** The "friend:" announcements, each to the user rooms of the two people concerned. */
export class FriendEvents {
  constructor(private readonly realtime: RealtimeEmitter) {}

  /** The addressee hears of a new request. */
  requestReceived(request: FriendRequest & { requester: FriendUser }): void {
    this.realtime.toUser(request.addresseeId).emit('friend:request_received', {
      id: request.id,
      requesterId: request.requesterId,
      addresseeId: request.addresseeId,
      requester: request.requester,
      createdAt: request.createdAt,
    });
  }

  /** Each side (every device of both) gets the other as its new friend. */
  accepted(requester: FriendUser, addressee: FriendUser): void {
    this.realtime.toUser(requester.id).emit('friend:request_accepted', { friend: addressee });
    this.realtime.toUser(addressee.id).emit('friend:request_accepted', { friend: requester });
  }

  /** Each side (every device of both) drops the other from its friends. */
  removed(a: string, b: string): void {
    this.realtime.toUser(a).emit('friend:removed', { userId: b });
    this.realtime.toUser(b).emit('friend:removed', { userId: a });
  }
}
