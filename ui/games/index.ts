// The game catalogue: the games an activity text may name, the Find Team games with their modes,
// ranks and regions, the rank tiers, and the addresses of game images. Compiled into the client;
// pure data and rules, no store and no realtime events.
export { GAME_CATALOG } from './catalog';
export { findGame, findGameByProcess } from './findGame';
export {
  DEFAULT_REGIONS,
  MATCHMAKING_GAMES,
  TEAM_GAMES,
  isMatchmakingGame,
  regionsOf,
  teamGameById,
  teamSizeOf,
} from './teamGames';
export { rankTierOf } from './rankTiers';
export {
  DATA_DRAGON_VERSION,
  IMAGE_HOSTS,
  RIOT_LOGO_URL,
  championImageUrl,
  packagedLogo,
  rankEmblemUrl,
  steamHeaderImageUrl,
} from './imageUrls';
export { ActivityGameLogo } from './ActivityGameLogo';
export { TeamGameLogo } from './TeamGameLogo';
export type { GameCatalogEntry, TeamGame, TeamGameMode, TeamGameOption } from './types';
