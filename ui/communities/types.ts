// Records of the communities domain as the client keeps them.
import type { UserStatus } from '@kavrim/contract';

export type ChannelType = 'TEXT' | 'VOICE' | 'VIDEO' | 'ANNOUNCEMENT' | 'BOARD';

export interface Server {
  id: string;
  name: string;
  description?: string | null;
  iconUrl?: string | null;
  ownerId?: string;
  inviteCode?: string | null;
  memberCount?: number;
  createdAt?: string;
  boostLevel?: number;
  boostCount?: number;
  customBackgroundUrl?: string | null;
  customBackgroundSize?: number;
  activeBackgroundId?: string | null;
  activeChannelFrameId?: string | null;
}

export interface Category {
  id: string;
  name: string;
  color?: string | null;
  position: number;
}

export interface Channel {
  id: string;
  serverId: string;
  name: string;
  type: ChannelType;
  topic?: string | null;
  position: number;
  categoryId?: string | null;
  category?: Category | null;
  icon?: string | null;
  cardColor?: string | null;
  textColor?: string | null;
  frameEffect?: string | null;
  gridRow?: number | null;
  gridCol?: number | null;
  colSpan?: number | null;
  minHeight?: number | null;
}

export interface MemberRole {
  id: string;
  name: string;
  color?: string | null;
  position: number;
  isDefault?: boolean;
}

export interface MemberUser {
  id: string;
  username: string;
  displayName?: string | null;
  avatarUrl?: string | null;
  status?: UserStatus;
  customStatus?: string | null;
  currentActivity?: string | null;
  currentActivityDetails?: string | null;
  [decoration: string]: unknown;
}

export interface ServerMember {
  id: string;
  userId: string;
  nickname?: string | null;
  user?: MemberUser | null;
  roles?: MemberRole[];
}

export interface InviteInfo {
  code: string;
  server: Pick<Server, 'name' | 'description' | 'iconUrl' | 'memberCount'> & { id?: string };
}

export interface CreatedInvite {
  code: string;
  expiresAt?: string | null;
  maxUses?: number | null;
}

export type InviteExpiry = '1h' | '24h' | '7d' | 'never';

/** One channel's placement as the layout request and the reorder event carry it. */
export interface ChannelPlacement {
  id: string;
  position: number;
  categoryId?: string | null;
  gridRow?: number | null;
  gridCol?: number | null;
  colSpan?: number | null;
  minHeight?: number | null;
}
