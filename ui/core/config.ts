/**
 * Where the client finds its service. Inside the desktop host the host injects
 * `window.__KAVRIM_CONFIG__` before any page script runs; in a browser the page
 * talks to the origin that served it. A build can also fix the address with
 * VITE_KAVRIM_API_URL.
 */
export interface ClientConfig {
  /** Origin of the REST API and the realtime endpoint, without a trailing slash. */
  apiUrl: string;
  /** Origin that serves uploaded media. */
  cdnUrl: string;
}

export interface InjectedConfig {
  apiUrl?: string;
  cdnUrl?: string;
}

declare global {
  interface Window {
    __KAVRIM_CONFIG__?: InjectedConfig;
  }
}

export function resolveConfig(
  injected: InjectedConfig | undefined,
  buildApiUrl: string | undefined,
  pageOrigin: string,
): ClientConfig {
  const apiUrl = trimSlash(injected?.apiUrl || buildApiUrl || pageOrigin);
  return { apiUrl, cdnUrl: trimSlash(injected?.cdnUrl || apiUrl) };
}

function trimSlash(url: string): string {
  return url.replace(/\/+$/, '');
}

let current: ClientConfig | null = null;

export function config(): ClientConfig {
  current ??= resolveConfig(
    window.__KAVRIM_CONFIG__,
    import.meta.env.VITE_KAVRIM_API_URL as string | undefined,
    window.location.origin,
  );
  return current;
}
