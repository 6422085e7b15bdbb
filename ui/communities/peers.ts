// What the communities views need from subsystems that come later (friends, direct messages,
// profiles). Each is absent until its subsystem registers it; the views then leave out the entries
// that would need it instead of offering something that cannot work.
import { useSyncExternalStore, type ComponentType } from 'react';
import type { CardMessagePage } from './dashboard/cardMessages';
import type { BoardPostShape } from './model/cardMetrics';
import type { Relation } from './model/menus';
import type { Channel } from './types';

export interface FriendSummary {
  id: string;
  username: string;
  displayName: string | null;
  avatarUrl: string | null;
}

/** The channel message store of the messaging subsystem, as the dashboard fills and reads it. */
export interface ChannelMessageFeed {
  /** Whether a first page of the channel is held already. */
  hasMessages(channelId: string): boolean;
  /** A first page fetched by the dashboard (messages oldest first). */
  storeLatest(channelId: string, page: CardMessagePage): void;
  /** Calls `listener` for every held channel now and for each channel whose list changes; returns the stop. */
  follow(listener: (channelId: string, page: CardMessagePage) => void): () => void;
}

export interface CommunityPeers {
  /** Channel messages (messaging subsystem): the prefetch fills them, the cards show them live. */
  channelMessages?: ChannelMessageFeed;
  /** The full channel view of a text channel opened full size (messaging subsystem). */
  ChannelView?: ComponentType<{ channel: Channel }>;
  /** The body of a voice or video card: roster and join button (voice subsystem). */
  VoiceCard?: ComponentType<{ channel: Channel }>;
  /** A voice or video channel opened: pre-join, connecting or the room (voice subsystem). */
  VoiceRoom?: ComponentType<{ channel: Channel }>;
  /** The body of a board card: the board's first post (boards subsystem). */
  BoardCard?: ComponentType<{ channel: Channel }>;
  /** Opens the post editor on a board's first post, or on a new one when it has none (boards subsystem). */
  editBoardPost?(channel: Channel): void;
  /** A board channel opened full size (boards subsystem). */
  BoardView?: ComponentType<{ channel: Channel }>;
  /** The first post of each loaded board, which sizes its card (boards subsystem). */
  firstBoardPosts?: {
    snapshot(): Record<string, BoardPostShape | undefined>;
    subscribe(onChange: () => void): () => void;
  };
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

const NO_BOARD_POSTS: Record<string, BoardPostShape | undefined> = {};
const subscribeBoardPosts = (onChange: () => void) => peers.firstBoardPosts?.subscribe(onChange) ?? (() => undefined);
const boardPostsSnapshot = () => peers.firstBoardPosts?.snapshot() ?? NO_BOARD_POSTS;

/** The first post of each loaded board (empty until the boards subsystem registers). */
export function useFirstBoardPosts(): Record<string, BoardPostShape | undefined> {
  return useSyncExternalStore(subscribeBoardPosts, boardPostsSnapshot);
}
