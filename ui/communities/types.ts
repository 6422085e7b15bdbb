// Records of the communities domain: the wire contract's, plus the shapes only the client uses.
import type { ChannelsReorderedPayload } from '@kavrim/contract';

export type {
  Category,
  Channel,
  ChannelLayoutEntry,
  ChannelType,
  InviteExpiry,
  InviteInfo,
  Invite as CreatedInvite,
  Member as ServerMember,
  MemberRole,
  MemberUser,
  Server,
  UserStatus,
} from '@kavrim/contract';

/** One channel's placement as the reorder event carries it: only the fields present change. */
export type ChannelPlacement = ChannelsReorderedPayload['updates'][number];
