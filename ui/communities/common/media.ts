import { config } from '../../core/config';

/**
 * A media path the service returned, as a URL: absolute, blob and data URLs unchanged; any other
 * value loses its first path segment and is served from the CDN host. Empty gives no URL.
 */
export function resolveMediaUrl(value: string | null | undefined, cdnUrl = config().cdnUrl): string | null {
  if (!value) return null;
  if (/^(https?:\/\/|blob:|data:)/.test(value)) return value;
  // The service hands out paths without a leading slash ("media/uploads/x.png"): the first segment
  // goes whether or not a slash stands before it.
  const rest = value.replace(/^\/?[^/]+\//, '').replace(/^\/+/, '');
  return `${cdnUrl.replace(/\/+$/, '')}/${rest}`;
}

/** Where invite links point: the service origin the page talks to. */
export function inviteLinkHost(): string {
  return config().apiUrl;
}
