import type { Migration } from 'kysely';
import { meta } from './0001_meta.js';
import { users } from './0002_users.js';
import { sessions } from './0003_sessions.js';
import { oneTimeCodes } from './0004_one_time_codes.js';
import { oauthProfiles } from './0005_oauth_profiles.js';
import { uploads } from './0006_uploads.js';
import { servers } from './0010_servers.js';
import { channels } from './0011_channels.js';
import { dmChannels } from './0012_dm_channels.js';
import { userPresence } from './0013_user_presence.js';
import { serverDetails } from './0020_server_details.js';
import { serverBans } from './0021_server_bans.js';
import { invites } from './0022_invites.js';
import { categories } from './0023_categories.js';
import { channelLayout } from './0024_channel_layout.js';
import { roles } from './0025_roles.js';
import { messages } from './0030_messages.js';
import { stickers } from './0031_stickers.js';
import { neonWallet } from './0032_neon_wallet.js';
import { uploadsByUser } from './0033_uploads_by_user.js';
import { permissionOverrides } from './0034_permission_overrides.js';
import { directMessages } from './0040_direct_messages.js';
import { boardPosts } from './0045_board_posts.js';
import { friends } from './0050_friends.js';
import { voiceStates } from './0060_voice_states.js';

/** Every migration in order; the key is the name recorded in the database. Never rename one. */
export const migrations: Record<string, Migration> = {
  '0001_meta': meta,
  '0002_users': users,
  '0003_sessions': sessions,
  '0004_one_time_codes': oneTimeCodes,
  '0005_oauth_profiles': oauthProfiles,
  '0006_uploads': uploads,
  '0010_servers': servers,
  '0011_channels': channels,
  '0012_dm_channels': dmChannels,
  '0013_user_presence': userPresence,
  '0020_server_details': serverDetails,
  '0021_server_bans': serverBans,
  '0022_invites': invites,
  '0023_categories': categories,
  '0024_channel_layout': channelLayout,
  '0025_roles': roles,
  '0030_messages': messages,
  '0031_stickers': stickers,
  '0032_neon_wallet': neonWallet,
  '0033_uploads_by_user': uploadsByUser,
  '0034_permission_overrides': permissionOverrides,
  '0040_direct_messages': directMessages,
  '0045_board_posts': boardPosts,
  '0050_friends': friends,
  '0060_voice_states': voiceStates,
};
