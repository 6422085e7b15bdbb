// Which entries the server and member menus show, in their fixed order. The views only draw them.

export type MenuEntry<Id extends string> =
  | { kind: 'item'; id: Id; labelKey: string; danger?: boolean; disabled?: boolean; hidden?: boolean }
  | { kind: 'separator' };

export type VisibleEntry<Id extends string> =
  { kind: 'item'; id: Id; labelKey: string; danger?: boolean; disabled?: boolean } | { kind: 'separator' };

/** Drops hidden items, and separators that would stand first, last or right after another. */
export function visibleEntries<Id extends string>(entries: readonly MenuEntry<Id>[]): VisibleEntry<Id>[] {
  const out: VisibleEntry<Id>[] = [];
  for (const entry of entries) {
    if (entry.kind === 'item') {
      if (entry.hidden) continue;
      const { hidden: _hidden, ...shown } = entry;
      out.push(shown);
    } else if (out.length > 0 && out[out.length - 1]?.kind !== 'separator') {
      out.push(entry);
    }
  }
  while (out[out.length - 1]?.kind === 'separator') out.pop();
  return out;
}

export type ServerMenuId =
  'toggleFavorite' | 'copyInviteCode' | 'createInvite' | 'serverSettings' | 'leaveServer' | 'deleteServer';

export interface ServerMenuContext {
  isFavorite: boolean;
  hasInviteCode: boolean;
  isOwner: boolean;
  /** Server settings belong to another screen; offered once it exists. */
  canOpenSettings: boolean;
}

export function serverMenu(ctx: ServerMenuContext): VisibleEntry<ServerMenuId>[] {
  return visibleEntries<ServerMenuId>([
    {
      kind: 'item',
      id: 'toggleFavorite',
      labelKey: ctx.isFavorite ? 'contextMenu.removeFromFavorites' : 'contextMenu.addToFavorites',
    },
    { kind: 'item', id: 'copyInviteCode', labelKey: 'contextMenu.copyInviteCode', hidden: !ctx.hasInviteCode },
    { kind: 'item', id: 'createInvite', labelKey: 'contextMenu.createInvite' },
    { kind: 'item', id: 'serverSettings', labelKey: 'contextMenu.serverSettings', hidden: !ctx.canOpenSettings },
    { kind: 'separator' },
    { kind: 'item', id: 'leaveServer', labelKey: 'contextMenu.leaveServer', danger: true, hidden: ctx.isOwner },
    { kind: 'item', id: 'deleteServer', labelKey: 'contextMenu.deleteServer', danger: true, hidden: !ctx.isOwner },
  ]);
}

export type MemberMenuId =
  | 'viewProfile'
  | 'addFriend'
  | 'sendMessage'
  | 'inviteToServer'
  | 'copyUsername'
  | 'removeFriend'
  | 'kickMember'
  | 'banMember';

/** How the viewer stands to the member, as the friends subsystem knows it; null when it cannot tell. */
export type Relation = 'none' | 'friend' | 'outgoingRequest' | 'incomingRequest';

export interface MemberMenuContext {
  isSelf: boolean;
  relation: Relation | null;
  /** The viewer's servers other than the active one. */
  otherServerCount: number;
  viewerIsOwner: boolean;
  memberIsOwner: boolean;
  /**
   * Whether the viewer may kick or ban this member (the switch and a rank above them); when not
   * given, the owner may moderate everyone but themselves.
   */
  canKick?: boolean;
  canBan?: boolean;
  /** Entries whose work belongs to another subsystem are offered only when that subsystem is present. */
  canViewProfile: boolean;
  canMessage: boolean;
}

export function memberMenu(ctx: MemberMenuContext): VisibleEntry<MemberMenuId>[] {
  const relation = ctx.relation;
  const incoming = relation === 'incomingRequest';
  const moderate = ctx.viewerIsOwner && !ctx.memberIsOwner;
  const kick = ctx.canKick ?? moderate;
  const ban = ctx.canBan ?? moderate;
  return visibleEntries<MemberMenuId>([
    { kind: 'item', id: 'viewProfile', labelKey: 'contextMenu.viewProfile', hidden: !ctx.canViewProfile },
    {
      kind: 'item',
      id: 'addFriend',
      labelKey: incoming ? 'friends.pendingRequest' : 'contextMenu.addFriend',
      disabled: incoming,
      hidden: ctx.isSelf || relation === null || relation === 'friend' || relation === 'outgoingRequest',
    },
    { kind: 'item', id: 'sendMessage', labelKey: 'contextMenu.sendMessage', hidden: ctx.isSelf || !ctx.canMessage },
    {
      kind: 'item',
      id: 'inviteToServer',
      labelKey: 'contextMenu.inviteToServer',
      hidden: ctx.isSelf || ctx.otherServerCount === 0,
    },
    { kind: 'separator' },
    { kind: 'item', id: 'copyUsername', labelKey: 'contextMenu.copyUsername' },
    {
      kind: 'item',
      id: 'removeFriend',
      labelKey: 'contextMenu.removeFriend',
      danger: true,
      hidden: relation !== 'friend',
    },
    { kind: 'separator' },
    { kind: 'item', id: 'kickMember', labelKey: 'contextMenu.kickMember', danger: true, hidden: !kick },
    { kind: 'item', id: 'banMember', labelKey: 'contextMenu.banMember', danger: true, hidden: !ban },
  ]);
}
