import { API_PREFIX, type RefreshResponse, type UploadResponse } from '@kavrim/contract';
import { ApiRequestError } from './errors';
import { clearTokens, getAccessToken, getRefreshToken, storeTokens } from './tokens';
import { createSignal } from '../signal';

export const REQUEST_TIMEOUT_MS = 15_000;

export type QueryParams = Record<string, string | number | boolean | null | undefined>;

export interface RequestOptions {
  params?: QueryParams;
  headers?: Record<string, string>;
}

export interface ApiResponse<T> {
  status: number;
  headers: Headers;
  data: T;
}

/** What `uploadFile` hands its caller. */
export interface UploadedFile {
  url: string;
  name: string;
  size: number;
  mimeType: string;
}

export interface ApiClientOptions {
  /** Origin of the service, read on every request so that configuration may change at run time. */
  baseUrl: () => string;
  fetch?: typeof fetch;
  createXhr?: () => XMLHttpRequest;
  timeoutMs?: number;
}

interface Sent {
  method: string;
  path: string;
  body?: unknown;
  options?: RequestOptions;
}

/**
 * The one HTTP client of the front end: base address, time limit, bearer token, and a single
 * shared token refresh per wave of 401 answers. Every other failure reaches the caller as it is.
 */
export class ApiClient {
  private refreshing: Promise<string> | null = null;
  private readonly sessionEnded = createSignal('session-ended');

  constructor(private readonly opts: ApiClientOptions) {}

  get<T>(path: string, params?: QueryParams, options?: RequestOptions): Promise<ApiResponse<T>> {
    return this.request<T>({ method: 'GET', path, options: { ...options, params: params ?? options?.params } });
  }

  post<T>(path: string, body?: unknown, options?: RequestOptions): Promise<ApiResponse<T>> {
    return this.request<T>({ method: 'POST', path, body, options });
  }

  put<T>(path: string, body?: unknown, options?: RequestOptions): Promise<ApiResponse<T>> {
    return this.request<T>({ method: 'PUT', path, body, options });
  }

  patch<T>(path: string, body?: unknown, options?: RequestOptions): Promise<ApiResponse<T>> {
    return this.request<T>({ method: 'PATCH', path, body, options });
  }

  delete<T>(path: string, body?: unknown, options?: RequestOptions): Promise<ApiResponse<T>> {
    return this.request<T>({ method: 'DELETE', path, body, options });
  }

  /** Runs `handler` whenever a 401 ends the session (no refresh token, or the refresh failed). */
  onSessionEnded(handler: () => void): () => void {
    return this.sessionEnded.subscribe(handler);
  }

  /** Full URL of an API path: the base address, "/api/v1", the path and the query fields. */
  urlOf(path: string, params?: QueryParams): string {
    const url = `${this.opts.baseUrl().replace(/\/+$/, '')}${API_PREFIX}${path.startsWith('/') ? path : `/${path}`}`;
    const query = new URLSearchParams();
    for (const [key, value] of Object.entries(params ?? {})) {
      if (value !== undefined && value !== null) query.append(key, String(value));
    }
    const text = query.toString();
    return text ? `${url}${url.includes('?') ? '&' : '?'}${text}` : url;
  }

  /**
   * Uploads one file as the multipart part "file". While the total size is known the callback
   * gets the whole percentage sent (0 to 100); with an unknown size it is never called.
   */
  async uploadFile(file: Blob, onProgress?: (percent: number) => void, params?: QueryParams): Promise<UploadedFile> {
    const send = (token: string | null) => this.sendUpload(file, token, onProgress, params);
    const sentWith = getAccessToken();
    let answer: UploadResponse;
    try {
      answer = await send(sentWith);
    } catch (err) {
      answer = await this.recover(err, sentWith, (token) => send(token));
    }
    return { url: answer.url, name: answer.originalName, size: answer.size, mimeType: answer.mimeType };
  }

  private async request<T>(sent: Sent): Promise<ApiResponse<T>> {
    const sentWith = getAccessToken();
    try {
      return await this.send<T>(sent, sentWith);
    } catch (err) {
      return this.recover(err, sentWith, (token) => this.send<T>(sent, token));
    }
  }

  /**
   * A first 401 waits for the shared refresh and is resent once with the new token; the resent
   * request is marked, so its own 401 reaches the caller. Everything else is rethrown unchanged.
   */
  private async recover<R>(err: unknown, sentWith: string | null, resend: (token: string) => Promise<R>): Promise<R> {
    if (!(err instanceof ApiRequestError) || err.status !== 401) throw err;
    const current = getAccessToken();
    // Another wave already renewed the token after this request left: just resend with it.
    if (current && sentWith && current !== sentWith && !this.refreshing) return resend(current);
    let token: string;
    try {
      token = await this.sharedRefresh();
    } catch {
      throw err;
    }
    return resend(token);
  }

  private sharedRefresh(): Promise<string> {
    if (this.refreshing) return this.refreshing;
    const refreshToken = getRefreshToken();
    if (!refreshToken) {
      this.endSession();
      return Promise.reject(new Error('no refresh token'));
    }
    this.refreshing = (async () => {
      try {
        // Marked as retried by construction: send() never refreshes on its own.
        const res = await this.send<RefreshResponse>(
          { method: 'POST', path: '/auth/refresh', body: { refreshToken } },
          getAccessToken(),
        );
        const tokens = res.data?.tokens;
        if (!tokens?.accessToken || !tokens.refreshToken) throw new Error('refresh answered without tokens');
        storeTokens(tokens.accessToken, tokens.refreshToken);
        return tokens.accessToken;
      } catch (error) {
        this.endSession();
        throw error;
      } finally {
        this.refreshing = null;
      }
    })();
    return this.refreshing;
  }

  private endSession(): void {
    clearTokens();
    this.sessionEnded.emit();
  }

  private async send<T>(sent: Sent, token: string | null): Promise<ApiResponse<T>> {
    const headers: Record<string, string> = { ...sent.options?.headers };
    const isForm = typeof FormData !== 'undefined' && sent.body instanceof FormData;
    let body: BodyInit | undefined;
    if (isForm) {
      body = sent.body as FormData;
    } else if (sent.body !== undefined) {
      headers['Content-Type'] = 'application/json';
      body = JSON.stringify(sent.body);
    }
    if (token) headers.Authorization = `Bearer ${token}`;

    const controller = new AbortController();
    let timedOut = false;
    const timer = setTimeout(() => {
      timedOut = true;
      controller.abort();
    }, this.opts.timeoutMs ?? REQUEST_TIMEOUT_MS);
    const doFetch = this.opts.fetch ?? fetch;
    let res: Response;
    let data: unknown;
    try {
      res = await doFetch(this.urlOf(sent.path, sent.options?.params), {
        method: sent.method,
        headers,
        body,
        signal: controller.signal,
      });
      data = await decode(res);
    } catch (err) {
      const reason = timedOut ? 'timed out' : err instanceof Error ? err.message : String(err);
      throw new ApiRequestError(`${sent.method} ${sent.path} failed: ${reason}`, undefined, timedOut);
    } finally {
      clearTimeout(timer);
    }
    if (!res.ok) {
      throw new ApiRequestError(`${sent.method} ${sent.path} answered ${res.status}`, { status: res.status, data });
    }
    return { status: res.status, headers: res.headers, data: data as T };
  }

  private sendUpload(
    file: Blob,
    token: string | null,
    onProgress: ((percent: number) => void) | undefined,
    params: QueryParams | undefined,
  ): Promise<UploadResponse> {
    return new Promise((resolve, reject) => {
      const xhr = this.opts.createXhr?.() ?? new XMLHttpRequest();
      const limit = this.opts.timeoutMs ?? REQUEST_TIMEOUT_MS;
      // Large files may take longer than one request's limit; what must not happen is a silent stall.
      let stallTimer = setTimeout(() => xhr.abort(), limit);
      let timedOut = false;
      const rearm = () => {
        clearTimeout(stallTimer);
        stallTimer = setTimeout(() => {
          timedOut = true;
          xhr.abort();
        }, limit);
      };
      xhr.open('POST', this.urlOf('/storage/upload', params));
      if (token) xhr.setRequestHeader('Authorization', `Bearer ${token}`);
      xhr.upload.onprogress = (event: ProgressEvent) => {
        rearm();
        if (onProgress && event.lengthComputable && event.total > 0) {
          onProgress(Math.min(100, Math.max(0, Math.round((event.loaded / event.total) * 100))));
        }
      };
      xhr.onload = () => {
        clearTimeout(stallTimer);
        let data: unknown = undefined;
        try {
          data = xhr.responseText ? JSON.parse(xhr.responseText) : undefined;
        } catch {
          data = xhr.responseText;
        }
        if (xhr.status >= 200 && xhr.status < 300) resolve(data as UploadResponse);
        else reject(new ApiRequestError(`upload answered ${xhr.status}`, { status: xhr.status, data }));
      };
      const fail = () => {
        clearTimeout(stallTimer);
        reject(new ApiRequestError(timedOut ? 'upload timed out' : 'upload failed', undefined, timedOut));
      };
      xhr.onerror = fail;
      xhr.onabort = fail;
      const form = new FormData();
      form.append('file', file, file instanceof File ? file.name : 'file');
      xhr.send(form);
    });
  }
}

async function decode(res: Response): Promise<unknown> {
  const text = await res.text();
  if (!text) return undefined;
  const type = res.headers.get('content-type') ?? '';
  if (type.includes('json')) {
    try {
      return JSON.parse(text);
    } catch {
      return text;
    }
  }
  return text;
}
