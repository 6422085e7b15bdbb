import type { MemberRole, Role } from '@kavrim/contract';
import type { Db } from '../../storage/database.js';
import { newId } from '../../shared/ids.js';
import { toMemberRole, type RoleRow } from '../records.js';
import type { PermissionMapInput } from './schemas.js';
import { storedPermissions, toRole } from './records.js';

export interface NewRole {
  name: string;
  color: string;
  permissions: PermissionMapInput;
}

/** Roles of a server and who holds them. The default role sits at position 0, below every other. */
export class RoleRepository {
  constructor(private readonly db: Db) {}

  /** Highest first; the default role last. */
  async list(serverId: string): Promise<Role[]> {
    const rows = await this.db
      .selectFrom('roles')
      .selectAll()
      .where('server_id', '=', serverId)
      .orderBy('position', 'desc')
      .orderBy('id')
      .execute();
    return rows.map(toRole);
  }

  async find(serverId: string, roleId: string): Promise<RoleRow | undefined> {
    return this.db
      .selectFrom('roles')
      .selectAll()
      .where('server_id', '=', serverId)
      .where('id', '=', roleId)
      .executeTakeFirst();
  }

  /** A new role goes just above the default role; the others move up one, in one transaction. */
  async create(serverId: string, input: NewRole): Promise<{ role: Role; moved: { id: string; position: number }[] }> {
    return this.db.transaction().execute(async (trx) => {
      const moved = await trx
        .updateTable('roles')
        .set((eb) => ({ position: eb('position', '+', 1) }))
        .where('server_id', '=', serverId)
        .where('is_default', '=', 0)
        .returning(['id', 'position'])
        .execute();
      const now = new Date().toISOString();
      const row = await trx
        .insertInto('roles')
        .values({
          id: newId(),
          server_id: serverId,
          name: input.name,
          color: input.color,
          position: 1,
          is_default: 0,
          permissions: storedPermissions(input.permissions),
          created_at: now,
          updated_at: now,
        })
        .returningAll()
        .executeTakeFirstOrThrow();
      return { role: toRole(row), moved: moved.map((m) => ({ id: m.id, position: Number(m.position) })) };
    });
  }

  async update(serverId: string, roleId: string, input: Partial<NewRole>): Promise<Role> {
    const row = await this.db
      .updateTable('roles')
      .set({
        ...(input.name !== undefined ? { name: input.name } : {}),
        ...(input.color !== undefined ? { color: input.color } : {}),
        ...(input.permissions !== undefined ? { permissions: storedPermissions(input.permissions) } : {}),
        updated_at: new Date().toISOString(),
      })
      .where('server_id', '=', serverId)
      .where('id', '=', roleId)
      .returningAll()
      .executeTakeFirstOrThrow();
    return toRole(row);
  }

  /** Deletes a role (its grants and overrides go with it) and closes the gap it leaves. */
  async delete(serverId: string, role: RoleRow): Promise<void> {
    await this.db.transaction().execute(async (trx) => {
      await trx.deleteFrom('roles').where('server_id', '=', serverId).where('id', '=', role.id).execute();
      await trx
        .updateTable('roles')
        .set((eb) => ({ position: eb('position', '-', 1) }))
        .where('server_id', '=', serverId)
        .where('position', '>', role.position)
        .execute();
    });
  }

  /** Writes positions (id to position) in one transaction. */
  async setPositions(serverId: string, positions: ReadonlyMap<string, number>): Promise<void> {
    await this.db.transaction().execute(async (trx) => {
      for (const [id, position] of positions) {
        await trx
          .updateTable('roles')
          .set({ position })
          .where('server_id', '=', serverId)
          .where('id', '=', id)
          .execute();
      }
    });
  }

  /** The member record (`server_members.id`) of a server, with its user. */
  async findMember(serverId: string, memberId: string): Promise<{ id: string; user_id: string } | undefined> {
    return this.db
      .selectFrom('server_members')
      .select(['id', 'user_id'])
      .where('server_id', '=', serverId)
      .where('id', '=', memberId)
      .executeTakeFirst();
  }

  async give(memberId: string, roleId: string): Promise<void> {
    await this.db
      .insertInto('member_roles')
      .values({ member_id: memberId, role_id: roleId })
      .onConflict((oc) => oc.columns(['member_id', 'role_id']).doNothing())
      .execute();
  }

  async take(memberId: string, roleId: string): Promise<void> {
    await this.db.deleteFrom('member_roles').where('member_id', '=', memberId).where('role_id', '=', roleId).execute();
  }

  /** The roles given to one member, lowest first (as member records list them). */
  async rolesOfMember(memberId: string): Promise<MemberRole[]> {
    const rows = await this.db
      .selectFrom('member_roles')
      .innerJoin('roles', 'roles.id', 'member_roles.role_id')
      .select(['roles.id', 'roles.name', 'roles.color', 'roles.position', 'roles.is_default'])
      .where('member_roles.member_id', '=', memberId)
      .orderBy('roles.position')
      .orderBy('roles.id')
      .execute();
    return rows.map(toMemberRole);
  }

  /** User ids of the members holding a role. */
  async holders(roleId: string): Promise<string[]> {
    const rows = await this.db
      .selectFrom('member_roles')
      .innerJoin('server_members', 'server_members.id', 'member_roles.member_id')
      .select('server_members.user_id')
      .where('member_roles.role_id', '=', roleId)
      .execute();
    return rows.map((r) => r.user_id);
  }
}
