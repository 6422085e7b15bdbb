import { sql } from 'kysely';
import type { Updateable } from 'kysely';
import type { Db } from '../storage/database.js';
import type { ServersTable } from '../storage/schema.js';
import { newId } from '../shared/ids.js';
import type { ServerRow } from './records.js';
import type { UpdateServerInput } from './schemas.js';
import { freshInviteCode } from './inviteRepository.js';

/** The role every member holds without being given it; the roles work edits its switches. */
export const DEFAULT_ROLE = {
  name: '@everyone',
  color: '#99AAB5',
  permissions: {
    read_messages: true,
    send_messages: true,
    attach_files: true,
    use_reactions: true,
    connect_voice: true,
    speak_voice: true,
    share_screen: true,
  },
} as const;

/** The row of a new server's default role (new servers and the demo world alike). */
export function defaultRoleRow(serverId: string, now: string) {
  return {
    id: newId(),
    server_id: serverId,
    name: DEFAULT_ROLE.name,
    color: DEFAULT_ROLE.color,
    position: 0,
    is_default: 1,
    permissions: JSON.stringify(DEFAULT_ROLE.permissions),
    created_at: now,
    updated_at: now,
  };
}

/** The channel a new server starts with, so that its dashboard has somewhere to talk. */
const FIRST_CHANNEL = { name: 'general', type: 'TEXT' } as const;

export interface NewServer {
  ownerId: string;
  name: string;
  description: string | null;
  isPublic: boolean;
}

export class ServerRepository {
  constructor(private readonly db: Db) {}

  find(serverId: string): Promise<ServerRow | undefined> {
    return this.db.selectFrom('servers').selectAll().where('id', '=', serverId).executeTakeFirst();
  }

  /** The user's servers in the order they joined them. */
  async listForUser(userId: string): Promise<ServerRow[]> {
    return this.db
      .selectFrom('servers')
      .innerJoin('server_members', 'server_members.server_id', 'servers.id')
      .selectAll('servers')
      .where('server_members.user_id', '=', userId)
      .orderBy('server_members.joined_at')
      .orderBy('servers.created_at')
      .orderBy('servers.id')
      .execute();
  }

  /** Creates the server with its owner as first member, its default role, standing code and first channel. */
  async create(input: NewServer): Promise<ServerRow> {
    const now = new Date().toISOString();
    const serverId = newId();
    const inviteCode = await freshInviteCode(this.db);
    await this.db.transaction().execute(async (trx) => {
      await trx
        .insertInto('servers')
        .values({
          id: serverId,
          name: input.name,
          description: input.description,
          icon_url: null,
          owner_id: input.ownerId,
          invite_code: inviteCode,
          is_public: input.isPublic ? 1 : 0,
          member_count: 1,
          created_at: now,
          updated_at: now,
        })
        .execute();
      await trx
        .insertInto('server_members')
        .values({ id: newId(), server_id: serverId, user_id: input.ownerId, nickname: null, joined_at: now })
        .execute();
      await trx.insertInto('roles').values(defaultRoleRow(serverId, now)).execute();
      await trx
        .insertInto('channels')
        .values({
          id: newId(),
          server_id: serverId,
          name: FIRST_CHANNEL.name,
          type: FIRST_CHANNEL.type,
          topic: null,
          position: 0,
          created_at: now,
          updated_at: now,
        })
        .execute();
    });
    return (await this.find(serverId))!;
  }

  async update(serverId: string, patch: UpdateServerInput): Promise<ServerRow> {
    const values: Updateable<ServersTable> = { updated_at: new Date().toISOString() };
    if (patch.name !== undefined) values.name = patch.name;
    if (patch.description !== undefined) values.description = patch.description;
    if (patch.iconUrl !== undefined) values.icon_url = patch.iconUrl;
    if (patch.customBackgroundUrl !== undefined) values.custom_background_url = patch.customBackgroundUrl;
    if (patch.customBackgroundSize !== undefined) values.custom_background_size = patch.customBackgroundSize;
    if (patch.isPublic !== undefined) values.is_public = patch.isPublic ? 1 : 0;
    await this.db.updateTable('servers').set(values).where('id', '=', serverId).execute();
    return (await this.find(serverId))!;
  }

  /**
   * Deletes the server; the foreign keys take its channels, categories, members, roles, invites,
   * bans and whatever hangs off those with it. Answers the ids of the channels it had.
   */
  async delete(serverId: string): Promise<string[]> {
    return this.db.transaction().execute(async (trx) => {
      const channels = await trx.selectFrom('channels').select('id').where('server_id', '=', serverId).execute();
      await trx.deleteFrom('servers').where('id', '=', serverId).execute();
      return channels.map((c) => c.id);
    });
  }

  /** Public servers, most members first; `search` matches name or description, letter case ignored. */
  async discover(search: string | undefined, limit: number, offset: number): Promise<ServerRow[]> {
    let query = this.db.selectFrom('servers').selectAll().where('is_public', '=', 1);
    if (search) {
      // SQL lower() folds ASCII letters only, in both databases; fold the search text the same way.
      const folded = search.replace(/[A-Z]/g, (c) => c.toLowerCase());
      const pattern = `%${folded.replace(/[!%_]/g, (c) => `!${c}`)}%`;
      query = query.where((eb) =>
        eb.or([
          sql<boolean>`lower(${eb.ref('name')}) like ${pattern} escape '!'`,
          sql<boolean>`lower(${eb.ref('description')}) like ${pattern} escape '!'`,
        ]),
      );
    }
    return query
      .orderBy('member_count', 'desc')
      .orderBy('created_at')
      .orderBy('id')
      .limit(limit)
      .offset(offset)
      .execute();
  }
}
