/**
 * Whether two users may not message each other because one blocked the other. The friends domain
 * owns blocks; until it offers its check, nobody is blocked. Every door that starts or extends a
 * conversation asks this (`DmBlockCheck.isBlockedBetween`) and answers "DM_BLOCKED".
 */
export interface DmBlockCheck {
  isBlockedBetween(userId: string, otherUserId: string): Promise<boolean>;
}

export const noBlocks: DmBlockCheck = { isBlockedBetween: () => Promise.resolve(false) };
