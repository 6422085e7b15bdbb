/**
 * The one door to the desktop host. The host injects `window.__KAVRIM_HOST__` before any page
 * script runs; its presence means "inside the host". Everything else in the page goes through the
 * functions here, so a plain browser run only has to handle one failure: "not in host".
 */

export type Unlisten = () => void;

export interface HostChannel {
  readonly id: number;
  /** Each message is a parsed JSON value, or an `ArrayBuffer` when the host sent raw bytes. */
  onmessage: (message: unknown) => void;
  toJSON(): { __kavrimChannel: number };
}

export interface KavrimHost {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten>;
  emit(event: string, payload?: unknown): Promise<void>;
  channel(onMessage: (message: unknown) => void): HostChannel;
}

declare global {
  interface Window {
    __KAVRIM_HOST__?: KavrimHost;
  }
}

export const NOT_IN_HOST = 'not in host';

/** Raised by every bridge call made outside the desktop host. */
export class NotInHostError extends Error {
  constructor() {
    super(NOT_IN_HOST);
    this.name = 'NotInHostError';
  }
}

function host(): KavrimHost | undefined {
  return typeof window === 'undefined' ? undefined : window.__KAVRIM_HOST__;
}

export function isInHost(): boolean {
  return host() !== undefined;
}

/** Calls a host command or a dotted host-service operation. Rejects with "not in host" outside it. */
export async function invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T> {
  const h = host();
  if (!h) throw new NotInHostError();
  return (await h.invoke(command, args)) as T;
}

/** Listens for a host event; the returned promise gives the unlisten operation. */
export async function listen<T = unknown>(event: string, handler: (payload: T) => void): Promise<Unlisten> {
  const h = host();
  if (!h) throw new NotInHostError();
  return h.listen(event, (payload) => handler(payload as T));
}

/**
 * Listens without awaiting: the returned teardown works even when called before the host answered
 * (it then unlistens as soon as the registration completes). Outside the host it does nothing.
 */
export function listenSafely<T = unknown>(event: string, handler: (payload: T) => void): Unlisten {
  let unlisten: Unlisten | null = null;
  let stopped = false;
  listen(event, handler)
    .then((u) => {
      if (stopped) u();
      else unlisten = u;
    })
    .catch(() => undefined);
  return () => {
    stopped = true;
    unlisten?.();
    unlisten = null;
  };
}

export async function emit(event: string, payload?: unknown): Promise<void> {
  const h = host();
  if (!h) throw new NotInHostError();
  await h.emit(event, payload);
}

/** A channel to hand to a command as an argument; the host sends its messages through it in order. */
export function createChannel<T = unknown>(onMessage: (message: T) => void): HostChannel {
  const h = host();
  if (!h) throw new NotInHostError();
  return h.channel((message) => onMessage(message as T));
}

/** Fire-and-forget form for window operations whose failures the caller ignores. */
export function invokeQuietly(command: string, args?: Record<string, unknown>): void {
  if (!isInHost()) return;
  invoke(command, args).catch(() => undefined);
}
