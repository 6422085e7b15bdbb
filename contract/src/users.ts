/** Presence as the service stores it; "OFFLINE" chosen by the user means invisible. */
export type UserStatus = 'ONLINE' | 'IDLE' | 'DO_NOT_DISTURB' | 'OFFLINE' | 'IN_GAME';

/**
 * An equipped decoration as user records carry it. The shop work owns its full shape;
 * records here only need to pass it through.
 */
export type EquippedItem = Record<string, unknown> & { id: string };

/** The signed-in user's own record, as `GET /auth/me` answers it. */
export interface CurrentUser {
  id: string;
  email: string;
  username: string;
  displayName: string | null;
  avatarUrl: string | null;
  bio: string | null;
  status: UserStatus;
  customStatus: string | null;
  bannerColor: string | null;
  behaviorScore: number;
  locale: string | null;
  steamId: string | null;
  googleId: string | null;
  hasPassword: boolean;
  needsSetup: boolean;
  activeAvatarDecorationId: string | null;
  activeProfileEffectId: string | null;
  activeNamePlateId: string | null;
  activeNameColorId: string | null;
  activeProfileBannerId: string | null;
  activeChatBubbleId: string | null;
  activeThemeId: string | null;
  activeAvatarDecoration: EquippedItem | null;
  activeProfileEffect: EquippedItem | null;
  activeNamePlate: EquippedItem | null;
  activeNameColor: EquippedItem | null;
  activeProfileBanner: EquippedItem | null;
  activeChatBubble: EquippedItem | null;
}

/** The five fields a password sign-in or registration answers with. */
export type SignedInUser = Pick<CurrentUser, 'id' | 'email' | 'username' | 'displayName' | 'avatarUrl'>;
