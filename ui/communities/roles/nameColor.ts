import type { MemberRole } from '@kavrim/contract';
import { topRole } from '../model/memberGroups';

/**
 * The colour a member's name is drawn in wherever it appears (member lists, message authors): their
 * highest given role's colour; undefined without given roles.
 */
export function memberNameColor(roles: readonly MemberRole[] | undefined): string | undefined {
  return topRole(roles)?.color || undefined;
}
