// The games of the Find Team page, in display order, with their modes, ranks, roles and regions.
import { packagedLogo } from './imageUrls';
import type { TeamGame, TeamGameMode, TeamGameOption } from './types';

const options = (pairs: [string, string][]): TeamGameOption[] => pairs.map(([id, name]) => ({ id, name }));
const modes = (list: [string, string, number?][]): TeamGameMode[] =>
  list.map(([id, name, teamSize]) => (teamSize === undefined ? { id, name } : { id, name, teamSize }));

/** Regions of a game that names none of its own. */
export const DEFAULT_REGIONS: readonly TeamGameOption[] = options([
  ['TR', 'Türkiye'],
  ['EU', 'Avrupa'],
  ['NA', 'Kuzey Amerika'],
  ['ASIA', 'Asya'],
]).map((region) => ({ ...region, labelKey: `games.regions.${region.id}` }));

/** Games that can be queued for; the others are shown as coming soon. */
export const MATCHMAKING_GAMES = ['lol', 'valorant', 'tft'] as const;

const RIOT_TIERS = [
  'Iron',
  'Bronze',
  'Silver',
  'Gold',
  'Platinum',
  'Emerald',
  'Diamond',
  'Master',
  'Grandmaster',
  'Challenger',
];
const RIOT_REGIONS: [string, string][] = [
  ['EUW', 'EU West'],
  ['EUNE', 'EU Nordic & East'],
  ['NA', 'North America'],
  ['KR', 'Korea'],
];
const numbered = (tiers: string[]): string[] => tiers.flatMap((tier) => [1, 2, 3].map((n) => `${tier} ${n}`));

export const TEAM_GAMES: readonly TeamGame[] = [
  {
    id: 'cs2',
    name: 'Counter-Strike 2',
    logoUrl: packagedLogo('cs2.jpg'),
    emoji: '🔫',
    color: '#DE9B35',
    maxPlayers: 5,
    modes: modes([
      ['competitive', 'Competitive'],
      ['premier', 'Premier'],
      ['wingman', 'Wingman', 2],
    ]),
    ranks: [
      'Silver I',
      'Silver II',
      'Silver III',
      'Silver IV',
      'Silver Elite',
      'Silver Elite Master',
      'Gold Nova I',
      'Gold Nova II',
      'Gold Nova III',
      'Gold Nova Master',
      'Master Guardian I',
      'Master Guardian II',
      'Master Guardian Elite',
      'Distinguished Master Guardian',
      'Legendary Eagle',
      'Legendary Eagle Master',
      'Supreme Master First Class',
      'Global Elite',
      'Faceit 1-3',
      'Faceit 4-6',
      'Faceit 7-8',
      'Faceit 9-10',
    ],
    roles: options([
      ['entry', 'Entry Fragger'],
      ['awp', 'AWPer'],
      ['support', 'Support'],
      ['lurker', 'Lurker'],
      ['igl', 'IGL'],
    ]),
    maps: ['Dust2', 'Mirage', 'Inferno', 'Nuke', 'Overpass', 'Ancient', 'Anubis', 'Vertigo'],
  },
  {
    id: 'valorant',
    name: 'Valorant',
    logoUrl: packagedLogo('valorant.jpg'),
    emoji: '🎯',
    color: '#FF4655',
    maxPlayers: 5,
    modes: modes([
      ['competitive', 'Competitive'],
      ['unrated', 'Unrated'],
      ['swiftplay', 'Swiftplay'],
    ]),
    ranks: [
      ...numbered(['Iron', 'Bronze', 'Silver', 'Gold', 'Platinum', 'Diamond', 'Ascendant', 'Immortal']),
      'Radiant',
    ],
    roles: options([
      ['duelist', 'Duelist'],
      ['initiator', 'Initiator'],
      ['controller', 'Controller'],
      ['sentinel', 'Sentinel'],
    ]),
  },
  {
    id: 'lol',
    name: 'League of Legends',
    logoUrl: packagedLogo('lol.png'),
    emoji: '⚔️',
    color: '#C89B3C',
    maxPlayers: 5,
    modes: modes([
      ['solo_duo', 'Solo/Duo Ranked'],
      ['flex', 'Flex Ranked'],
      ['normal', 'Normal'],
      ['aram', 'ARAM'],
    ]),
    ranks: RIOT_TIERS,
    roles: options([
      ['top', 'Top'],
      ['jungle', 'Jungle'],
      ['mid', 'Mid'],
      ['adc', 'ADC'],
      ['support', 'Support'],
      ['fill', 'Fill'],
    ]),
    regions: options([['TR', 'Türkiye (TR)'], ...RIOT_REGIONS]),
  },
  {
    id: 'tft',
    name: 'Teamfight Tactics',
    logoUrl: packagedLogo('tft.jpg'),
    emoji: '♟️',
    color: '#C8AA6E',
    maxPlayers: 8,
    modes: modes([
      ['ranked', 'Ranked', 8],
      ['normal', 'Normal', 8],
      ['hyper_roll', 'Hyper Roll', 8],
      ['double_up', 'Double Up', 2],
    ]),
    ranks: RIOT_TIERS,
    regions: options([['TR', 'Türkiye'], ...RIOT_REGIONS]),
  },
  {
    id: 'overwatch',
    name: 'Overwatch 2',
    logoUrl: packagedLogo('overwatch.jpg'),
    emoji: '🛡️',
    color: '#F99E1A',
    maxPlayers: 5,
    modes: modes([
      ['competitive', 'Competitive'],
      ['quickplay', 'Quick Play'],
    ]),
    ranks: ['Bronze', 'Silver', 'Gold', 'Platinum', 'Diamond', 'Master', 'Grandmaster', 'Champion'],
    roles: options([
      ['tank', 'Tank'],
      ['damage', 'Damage'],
      ['support', 'Support'],
      ['flex', 'Flex'],
    ]),
  },
  {
    id: 'apex',
    name: 'Apex Legends',
    logoUrl: packagedLogo('apex.jpg'),
    emoji: '🏹',
    color: '#DA292A',
    maxPlayers: 3,
    modes: modes([
      ['ranked', 'Ranked'],
      ['casual', 'Casual'],
    ]),
    ranks: ['Rookie', 'Bronze', 'Silver', 'Gold', 'Platinum', 'Diamond', 'Master', 'Predator'],
  },
  {
    id: 'dota2',
    name: 'Dota 2',
    logoUrl: packagedLogo('dota2.jpg'),
    emoji: '🗡️',
    color: '#BE1E2D',
    maxPlayers: 5,
    modes: modes([
      ['ranked', 'Ranked'],
      ['unranked', 'Unranked'],
      ['turbo', 'Turbo'],
    ]),
    ranks: ['Herald', 'Guardian', 'Crusader', 'Archon', 'Legend', 'Ancient', 'Divine', 'Immortal'],
    roles: options([
      ['carry', 'Carry'],
      ['mid', 'Mid'],
      ['offlane', 'Offlane'],
      ['support4', 'Soft Support'],
      ['support5', 'Hard Support'],
    ]),
  },
  {
    id: 'fortnite',
    name: 'Fortnite',
    logoUrl: packagedLogo('fortnite.jpg'),
    emoji: '🏗️',
    color: '#00A3E0',
    maxPlayers: 4,
    modes: modes([
      ['duos', 'Duos', 2],
      ['squads', 'Squads', 4],
      ['ranked', 'Ranked'],
    ]),
    ranks: ['Bronze', 'Silver', 'Gold', 'Platinum', 'Diamond', 'Elite', 'Champion', 'Unreal'],
  },
  {
    id: 'r6',
    name: 'Rainbow Six Siege',
    logoUrl: packagedLogo('r6.jpg'),
    emoji: '🎖️',
    color: '#1A1C20',
    maxPlayers: 5,
    modes: modes([
      ['ranked', 'Ranked'],
      ['casual', 'Casual'],
      ['unranked', 'Unranked'],
    ]),
    ranks: ['Copper', 'Bronze', 'Silver', 'Gold', 'Platinum', 'Emerald', 'Diamond', 'Champion'],
    roles: options([
      ['attacker', 'Attacker'],
      ['defender', 'Defender'],
      ['flex', 'Flex'],
    ]),
  },
];

/** The game with this id; an empty or unknown id gives the first game of the table. */
export function teamGameById(id: string | null | undefined): TeamGame {
  return TEAM_GAMES.find((g) => g.id === id) ?? (TEAM_GAMES[0] as TeamGame);
}

/** Players per team: the mode's own size, else the game's, else 5. */
export function teamSizeOf(game: TeamGame | null | undefined, modeId: string | null | undefined): number {
  const mode = game?.modes.find((m) => m.id === modeId);
  return mode?.teamSize ?? game?.maxPlayers ?? 5;
}

export function regionsOf(game: TeamGame | null | undefined): readonly TeamGameOption[] {
  return game?.regions ?? DEFAULT_REGIONS;
}

export function isMatchmakingGame(id: string): boolean {
  return (MATCHMAKING_GAMES as readonly string[]).includes(id);
}
