import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { findGame, findGameByProcess } from './findGame';
import { GAME_CATALOG } from './catalog';

describe('findGame', () => {
  it.each<[string, string | null | undefined, string | null]>([
    ['an exact name in other case, blanks around it', '  VALORANT  ', 'Valorant'],
    ['an exact alias', 'league', 'League of Legends'],
    ['an alias before a name containing the query', 'Overwatch', 'Overwatch 2'],
    ['an exact alias before a substring of a later alias', 'cs2', 'Counter-Strike 2'],
    ['an exact alias before a longer name', 'forest', 'The Forest'],
    ['the first name in table order containing the query', 'war', 'Call of Duty: Warzone'],
    ['one letter: the first name containing it', 'a', 'League of Legends'],
    ['a substring of an alias only', 'global off', 'Counter-Strike 2'],
    // Names the host's running-game detection reports.
    ['host name "PUBG: Battlegrounds" (pass 1)', 'PUBG: Battlegrounds', 'PUBG: BATTLEGROUNDS'],
    ['host name "GTA V" (pass 2)', 'GTA V', 'Grand Theft Auto V'],
    ['host name "The Witcher 3" (pass 2)', 'The Witcher 3', 'The Witcher 3: Wild Hunt'],
    ['host name "Call of Duty" (pass 3)', 'Call of Duty', 'Call of Duty: Warzone'],
    ['host name "Baldur\'s Gate 3"', "Baldur's Gate 3", "Baldur's Gate 3"],
    ['host name "Counter-Strike: GO"', 'Counter-Strike: GO', null],
    ['host name "Riot Client"', 'Riot Client', null],
    ['host name "Team Fortress 2"', 'Team Fortress 2', null],
    ['a query longer than any name', 'minecraft launcher', null],
    ['an empty text', '', null],
    ['blanks only', '   ', null],
    ['nothing', null, null],
    ['undefined', undefined, null],
  ])('%s', (_case, text, expected) => {
    expect(findGame(text)?.name ?? null).toBe(expected);
  });
});

describe('findGameByProcess', () => {
  it.each<[string, string, string | null]>([
    ['a Windows game under Proton', 'eldenring.exe', 'Elden Ring'],
    ['an executable with blanks', 'Among Us.exe', 'Among Us'],
    ['a native Linux build', 'valheim.x86_64', 'Valheim'],
    ['a name cut at 15 characters inside ".exe"', 'Cyberpunk2077.e', 'Cyberpunk 2077'],
    ['a name cut at 15 characters inside ".x86_64"', 'hollow_knight.x', 'Hollow Knight'],
    ['a name cut at 15 characters inside the game name', 'DeepRockGalacti', 'Deep Rock Galactic'],
    ['a name cut at 15 characters inside ".exe", mixed case', 'RocketLeague.ex', 'Rocket League'],
    ['a 64-bit marker', 'pathofexile_x64.exe', 'Path of Exile'],
    ['an Unreal shipping build', 'Palworld-Win64-Shipping.exe', 'Palworld'],
    ['a name without spaces', 'StardewValley', 'Stardew Valley'],
    ['an alias as process name', 'csgo', 'Counter-Strike 2'],
    ['a shell', 'bash', null],
    ['a two-letter name that many names contain', 'sh', null],
    ['the Wine loader, cut', 'wine64-preloade', null],
    ['a short name that only starts a game name', 'deeprockgal', null],
  ])('%s: %s', (_case, process, expected) => {
    expect(findGameByProcess(process)?.name ?? null).toBe(expected);
  });
});

describe('the catalogue', () => {
  it('has unique names, and each logo is packaged or a Steam header image', () => {
    expect(new Set(GAME_CATALOG.map((g) => g.name)).size).toBe(GAME_CATALOG.length);
    for (const game of GAME_CATALOG) {
      expect(game.logoUrl).toMatch(
        /^(\/game-logos\/[a-z0-9]+\.(png|jpg)|https:\/\/[^/]+\/steam\/apps\/\d+\/header\.jpg)$/,
      );
    }
  });
});

describe('the names the desktop host reports', () => {
  // The host's running-game table (process name, game name); its game names are what activities carry.
  const hostTable = readFileSync(join(__dirname, '..', '..', 'host', 'src', 'app', 'game_table.cpp'), 'utf8');
  const hostNames = [...new Set([...hostTable.matchAll(/\{"[^"]+", "([^"]+)"\}/g)].map((m) => m[1] as string))];

  it('all resolve to a catalogue game, except games the catalogue does not list', () => {
    expect(hostNames.length).toBeGreaterThan(50);
    expect(hostNames.filter((name) => !findGame(name))).toEqual([
      'Riot Client',
      'Heroes of the Storm',
      'SMITE 2',
      'Counter-Strike: GO',
      'Team Fortress 2',
      'Half-Life 2',
      'Insurgency: Sandstorm',
      'Squad',
      'Deadlock',
      'Enshrouded',
      'ARK: Survival Ascended',
      'Forza Horizon 5',
      'Forza Horizon 4',
      'F1 24',
      'Starfield',
      'The Elder Scrolls V: Skyrim',
      'Skyrim Special Edition',
      'Guild Wars 2',
      'New World',
      'Black Desert Online',
      'Crusader Kings III',
      'Civilization VII',
      'Age of Empires II',
      'StarCraft II',
      'Hearthstone',
      'DEVOUR',
      'Noita',
    ]);
  });
});
