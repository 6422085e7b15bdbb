/* eslint-disable @typescript-eslint/no-explicit-any -- test answers are checked field by field against whole expected bodies */
/** A request to the service over real HTTP; answers status and decoded body. */
export async function call(
  baseUrl: string,
  method: string,
  path: string,
  opts: { body?: unknown; rawBody?: string | Buffer | FormData; token?: string; headers?: Record<string, string> } = {},
): Promise<{ status: number; body: any; headers: Headers }> {
  const headers: Record<string, string> = { ...opts.headers };
  let body: BodyInit | undefined;
  if (opts.rawBody !== undefined) body = opts.rawBody as BodyInit;
  else if (opts.body !== undefined) {
    headers['content-type'] = 'application/json';
    body = JSON.stringify(opts.body);
  }
  if (opts.token) headers.authorization = `Bearer ${opts.token}`;
  const res = await fetch(`${baseUrl}/api/v1${path}`, { method, headers, body });
  const text = await res.text();
  let parsed: unknown = text;
  try {
    parsed = text ? JSON.parse(text) : undefined;
  } catch {
    // not JSON: keep the text
  }
  return { status: res.status, body: parsed, headers: res.headers };
}

/**
 * Calls on behalf of a signed-in user: `api` answers whatever came back, `ok` insists on 200 and
 * answers the body (a failure names the call). `baseUrl` is read at call time, once the service runs.
 */
export function userApi(baseUrl: () => string) {
  const api = (user: { accessToken: string }, method: string, path: string, body?: unknown) =>
    call(baseUrl(), method, path, { token: user.accessToken, body });
  const ok = async <T = any>(
    user: { accessToken: string },
    method: string,
    path: string,
    body?: unknown,
  ): Promise<T> => {
    const res = await api(user, method, path, body);
    if (res.status !== 200) throw new Error(`${method} ${path} answered ${res.status}: ${JSON.stringify(res.body)}`);
    return res.body as T;
  };
  return { api, ok };
}
