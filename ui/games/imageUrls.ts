// Addresses of game images. The host names of the outside image services are configuration (a
// build may name others through the VITE_KAVRIM_*_HOST variables); the paths are fixed. The
// content security policies of the host (host/src/config) and of the service's page
// (service/src/http/pageSecurity.ts) allow the default hosts.

const env = import.meta.env as Record<string, string | undefined>;
const host = (value: string | undefined, fallback: string): string => (value || fallback).replace(/\/+$/, '');

export const IMAGE_HOSTS = {
  steam: host(env.VITE_KAVRIM_STEAM_IMAGE_HOST, 'https://cdn.cloudflare.steamstatic.com'),
  dataDragon: host(env.VITE_KAVRIM_DATA_DRAGON_HOST, 'https://ddragon.leagueoflegends.com'),
  communityDragon: host(env.VITE_KAVRIM_COMMUNITY_DRAGON_HOST, 'https://raw.communitydragon.org'),
};

/** The pinned Data Dragon version champion images are taken from. */
export const DATA_DRAGON_VERSION = '14.6.1';

/** A logo shipped with the client under /game-logos/. */
export function packagedLogo(file: string): string {
  return `/game-logos/${file}`;
}

/** The Riot Games brand image. */
export const RIOT_LOGO_URL = packagedLogo('riot.png');

export function steamHeaderImageUrl(appId: number): string {
  return `${IMAGE_HOSTS.steam}/steam/apps/${appId}/header.jpg`;
}

/** The champion's square image; `championName` is the key the service reports ("MonkeyKing"). */
export function championImageUrl(championName: string): string {
  return `${IMAGE_HOSTS.dataDragon}/cdn/${DATA_DRAGON_VERSION}/img/champion/${encodeURIComponent(championName)}.png`;
}

/** The rank emblem of a tier ("GOLD" and "gold" name the same file). */
export function rankEmblemUrl(tier: string): string {
  const file = encodeURIComponent(tier.toLowerCase());
  return `${IMAGE_HOSTS.communityDragon}/latest/plugins/rcp-fe-lol-shared-components/global/default/images/${file}.png`;
}
