import type { Generated } from 'kysely';

/*
 * The communities domain's columns and tables as Kysely sees them (migrations 0020-0025). They are
 * merged into the shared `Database` description here, beside the code that uses them, so that the
 * domain stays in its own folder.
 */

declare module '../storage/schema.js' {
  interface ServersTable {
    is_public: Generated<number>;
    member_count: Generated<number>;
    boost_level: Generated<number>;
    boost_count: Generated<number>;
    custom_background_url: Generated<string>;
    custom_background_size: Generated<number>;
    active_background_id: string | null;
    active_channel_frame_id: string | null;
  }

  interface ChannelsTable {
    category_id: string | null;
    icon: string | null;
    card_color: string | null;
    text_color: string | null;
    frame_effect: string | null;
    grid_row: number | null;
    grid_col: number | null;
    col_span: number | null;
    min_height: number | null;
  }

  interface Database {
    server_bans: ServerBansTable;
    invites: InvitesTable;
    categories: CategoriesTable;
    roles: RolesTable;
    member_roles: MemberRolesTable;
  }
}

export interface ServerBansTable {
  server_id: string;
  user_id: string;
  banned_by_id: string | null;
  created_at: string;
}

export interface InvitesTable {
  id: string;
  code: string;
  server_id: string;
  created_by_id: string;
  max_uses: number | null;
  uses: Generated<number>;
  expires_at: string | null;
  created_at: string;
}

export interface CategoriesTable {
  id: string;
  server_id: string;
  name: string;
  color: string | null;
  position: Generated<number>;
  created_at: string;
  updated_at: string;
}

export interface RolesTable {
  id: string;
  server_id: string;
  name: string;
  color: string;
  position: Generated<number>;
  is_default: Generated<number>;
  /** JSON object of permission key to true. */
  permissions: Generated<string>;
  created_at: string;
  updated_at: string;
}

export interface MemberRolesTable {
  member_id: string;
  role_id: string;
}
