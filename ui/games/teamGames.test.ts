import { describe, expect, it } from 'vitest';
import { championImageUrl, rankEmblemUrl, steamHeaderImageUrl } from './imageUrls';
import { rankTierOf } from './rankTiers';
import { isMatchmakingGame, regionsOf, teamGameById, teamSizeOf, DEFAULT_REGIONS } from './teamGames';

describe('team games', () => {
  it.each<[string, string, string, number]>([
    ['a mode with its own size', 'cs2', 'wingman', 2],
    ['Double Up', 'tft', 'double_up', 2],
    ['Squads', 'fortnite', 'squads', 4],
    ['a mode without a size takes the game size', 'apex', 'ranked', 3],
    ['Teamfight Tactics ranked', 'tft', 'ranked', 8],
    ['an unknown mode takes the game size', 'valorant', 'nope', 5],
  ])('teamSizeOf: %s', (_case, gameId, modeId, size) => {
    expect(teamSizeOf(teamGameById(gameId), modeId)).toBe(size);
  });

  it('teamSizeOf without a game is 5', () => {
    expect(teamSizeOf(null, 'ranked')).toBe(5);
  });

  it.each([
    ['', 'cs2'],
    ['unknown', 'cs2'],
    ['lol', 'lol'],
  ])('teamGameById(%j) is %s', (id, expected) => {
    expect(teamGameById(id).id).toBe(expected);
  });

  it('regionsOf takes the game regions, else the default list', () => {
    expect(regionsOf(teamGameById('lol')).map((r) => r.id)).toEqual(['TR', 'EUW', 'EUNE', 'NA', 'KR']);
    expect(regionsOf(teamGameById('cs2'))).toBe(DEFAULT_REGIONS);
    expect(DEFAULT_REGIONS.map((r) => [r.id, r.name])).toEqual([
      ['TR', 'Türkiye'],
      ['EU', 'Avrupa'],
      ['NA', 'Kuzey Amerika'],
      ['ASIA', 'Asya'],
    ]);
  });

  it('only lol, valorant and tft can be queued for', () => {
    expect(['lol', 'valorant', 'tft', 'cs2', 'r6'].map(isMatchmakingGame)).toEqual([true, true, true, false, false]);
  });
});

describe('rankTierOf', () => {
  it.each<[string | null, number]>([
    ['Silver I', 1],
    ['Global Elite', 18],
    ['Faceit 9-10', 22],
    ['Gold', 7],
    ['Radiant', 22],
    ['Challenger', 21],
    ['GOLD', 0],
    ['Gold 2', 0],
    ['Emerald', 0],
    ['', 0],
    [null, 0],
  ])('%j is %i', (rank, tier) => {
    expect(rankTierOf(rank)).toBe(tier);
  });
});

describe('image addresses', () => {
  it('builds the Steam, Data Dragon and Community Dragon paths', () => {
    expect(steamHeaderImageUrl(570)).toBe('https://cdn.cloudflare.steamstatic.com/steam/apps/570/header.jpg');
    expect(championImageUrl('MonkeyKing')).toBe(
      'https://ddragon.leagueoflegends.com/cdn/14.6.1/img/champion/MonkeyKing.png',
    );
    expect(rankEmblemUrl('GOLD')).toBe(
      'https://raw.communitydragon.org/latest/plugins/rcp-fe-lol-shared-components/global/default/images/gold.png',
    );
  });
});
