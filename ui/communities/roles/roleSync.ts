// Keeps the roles and the viewer's permissions of a server current: loaded with the server, then
// changed by the realtime role events the same way the REST answers change them. Malformed
// payloads are ignored.
import type { MemberRole, Role, ServerEventPayload } from '@kavrim/contract';
import { useServerStore } from '../store/ServerStore';
import { rolesApi } from './rolesApi';
import { useRoleStore } from './RoleStore';

const roles = () => useRoleStore.getState();
const servers = () => useServerStore.getState();
const isId = (v: unknown): v is string => typeof v === 'string' && v.length > 0;
const isRole = (v: unknown): v is Role =>
  typeof v === 'object' &&
  v !== null &&
  isId((v as Role).id) &&
  typeof (v as Role).position === 'number' &&
  typeof (v as Role).permissions === 'object' &&
  (v as Role).permissions !== null;
const isMemberRole = (v: unknown): v is MemberRole =>
  typeof v === 'object' && v !== null && isId((v as MemberRole).id) && typeof (v as MemberRole).position === 'number';

/** The server's roles and the viewer's permissions; a failure keeps what was held. */
export async function loadRoles(serverId: string): Promise<void> {
  await Promise.all([
    rolesApi
      .list(serverId)
      .then((list) => roles().setRoles(serverId, list))
      .catch(() => undefined),
    refreshMine(serverId),
  ]);
}

const inFlight = new Map<string, Promise<void>>();
const again = new Set<string>();

/**
 * Asks the service again what the viewer may do in a server. Calls made while one runs fold into
 * one more run after it, so the last answer always follows the last change.
 */
export function refreshMine(serverId: string): Promise<void> {
  const running = inFlight.get(serverId);
  if (running) {
    again.add(serverId);
    return running;
  }
  const run = (async () => {
    try {
      do {
        again.delete(serverId);
        try {
          roles().setMine(serverId, await rolesApi.mine(serverId));
        } catch {
          // The previous answer stays.
        }
      } while (again.has(serverId));
    } finally {
      inFlight.delete(serverId);
    }
  })();
  inFlight.set(serverId, run);
  return run;
}

/** Only servers whose roles this client follows are refreshed. */
const followed = (serverId: string) => serverId in roles().roles || serverId in roles().mine;

/** Member role chips follow a role's new name, colour and position. */
function restyleMembers(serverId: string, role: Role): void {
  const { id, name, color, position, isDefault } = role;
  servers().updateMembersOf(serverId, (list) =>
    list.map((m) =>
      m.roles.some((r) => r.id === id)
        ? { ...m, roles: m.roles.map((r) => (r.id === id ? { id, name, color, position, isDefault } : r)) }
        : m,
    ),
  );
}

export const roleEventHandlers = {
  'server:role_created': ({ serverId, role }: ServerEventPayload<'server:role_created'>) => {
    if (!isId(serverId) || !isRole(role)) return;
    roles().upsertRole(serverId, role);
  },
  'server:role_updated': ({ serverId, role }: ServerEventPayload<'server:role_updated'>) => {
    if (!isId(serverId) || !isRole(role)) return;
    roles().upsertRole(serverId, role);
    restyleMembers(serverId, role);
    if (followed(serverId)) void refreshMine(serverId);
  },
  'server:role_deleted': ({ serverId, roleId }: ServerEventPayload<'server:role_deleted'>) => {
    if (!isId(serverId) || !isId(roleId)) return;
    roles().removeRole(serverId, roleId);
    servers().updateMembersOf(serverId, (list) =>
      list.map((m) =>
        m.roles.some((r) => r.id === roleId) ? { ...m, roles: m.roles.filter((r) => r.id !== roleId) } : m,
      ),
    );
    if (followed(serverId)) void refreshMine(serverId);
  },
  'server:roles_reordered': ({ serverId, roles: moved }: ServerEventPayload<'server:roles_reordered'>) => {
    if (!isId(serverId) || !Array.isArray(moved)) return;
    const valid = moved.filter((r) => isId(r?.id) && typeof r.position === 'number');
    roles().applyPositions(serverId, valid);
    const next = new Map(valid.map((r) => [r.id, r.position]));
    servers().updateMembersOf(serverId, (list) =>
      list.map((m) =>
        m.roles.some((r) => next.has(r.id))
          ? { ...m, roles: m.roles.map((r) => (next.has(r.id) ? { ...r, position: next.get(r.id)! } : r)) }
          : m,
      ),
    );
  },
  'server:member_roles_updated': ({
    serverId,
    memberId,
    roles: given,
  }: ServerEventPayload<'server:member_roles_updated'>) => {
    if (!isId(serverId) || !isId(memberId) || !Array.isArray(given)) return;
    const list = given.filter(isMemberRole).map(({ id, name, color, position, isDefault }) => ({
      id,
      name,
      color,
      position,
      isDefault,
    }));
    servers().updateMembersOf(serverId, (members) =>
      members.map((m) => (m.id === memberId ? { ...m, roles: list } : m)),
    );
    if (followed(serverId)) void refreshMine(serverId);
  },
  'server:permissions_updated': ({ serverId }: ServerEventPayload<'server:permissions_updated'>) => {
    if (isId(serverId) && followed(serverId)) void refreshMine(serverId);
  },
};

/** Sign-out: nothing of the last user's roles stays. */
export function forgetRoles(): void {
  again.clear();
  roles().reset();
}
