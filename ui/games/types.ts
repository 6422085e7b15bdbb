/** One game of the catalogue an activity text is matched against. */
export interface GameCatalogEntry {
  /** Display name, unique in the catalogue. */
  name: string;
  aliases: readonly string[];
  steamAppId: number | null;
  /** A packaged image under /game-logos/ or a Steam header image. */
  logoUrl: string;
}

export interface TeamGameMode {
  id: string;
  name: string;
  /** Overrides the game's `maxPlayers` for this mode. */
  teamSize?: number;
}

export interface TeamGameOption {
  id: string;
  name: string;
  /** Text key of a name that is shown translated (the default regions); `name` is its Turkish text. */
  labelKey?: string;
}

/** One game offered on the Find Team page. */
export interface TeamGame {
  id: string;
  name: string;
  logoUrl: string;
  /** Shown instead of the logo when the image cannot be loaded. */
  emoji: string;
  /** "#RRGGBB"; views append two hex digits of alpha. */
  color: string;
  maxPlayers: number;
  modes: readonly TeamGameMode[];
  /** Lowest first; empty: no rank picker. */
  ranks: readonly string[];
  roles?: readonly TeamGameOption[];
  maps?: readonly string[];
  /** Absent: `DEFAULT_REGIONS`. */
  regions?: readonly TeamGameOption[];
}
