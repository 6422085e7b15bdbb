// What the communities views need from subsystems that come later (friends, direct messages,
// profiles). Each is absent until its subsystem registers it; the views then leave out the entries
// that would need it instead of offering something that cannot work.
import type { Relation } from './model/menus';

export interface FriendSummary {
  id: string;
  username: string;
  displayName: string | null;
  avatarUrl: string | null;
}

export interface CommunityPeers {
  /** The user's friends (Part of the friends subsystem). */
  useFriends?(): FriendSummary[];
  relationOf?(userId: string): Relation;
  addFriend?(userId: string): Promise<void>;
  removeFriend?(userId: string): Promise<void>;
  /** Opens or creates the conversation with a user and sends it a text when given. */
  messageUser?(userId: string, text?: string): Promise<void>;
  viewProfile?(userId: string): void;
  openUserCard?(userId: string, anchor: DOMRect): void;
  openServerSettings?(serverId: string): void;
}

let peers: CommunityPeers = {};

export function registerCommunityPeers(next: CommunityPeers): void {
  peers = { ...peers, ...next };
}

export function communityPeers(): CommunityPeers {
  return peers;
}
