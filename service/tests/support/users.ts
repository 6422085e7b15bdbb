import type { AuthResponse, OutboxMessage, SignedInUser } from '@kavrim/contract';

export interface CreatedUser {
  user: SignedInUser;
  accessToken: string;
  refreshToken: string;
  password: string;
}

let counter = 0;

/** A unique suffix per call, so that users of one test file never clash. */
function unique(): string {
  counter += 1;
  return `${process.pid.toString(36)}${Date.now().toString(36).slice(-4)}${counter}`;
}

export async function postJson<T>(baseUrl: string, path: string, body: unknown, token?: string): Promise<T> {
  const res = await fetch(`${baseUrl}/api/v1${path}`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', ...(token ? { authorization: `Bearer ${token}` } : {}) },
    body: JSON.stringify(body),
  });
  const text = await res.text();
  if (!res.ok) throw new Error(`POST ${path} answered ${res.status}: ${text}`);
  return (text ? JSON.parse(text) : undefined) as T;
}

/** The newest code the development outbox holds for an address (needs KAVRIM_DEV=1). */
export async function latestCode(baseUrl: string, email: string, type?: string): Promise<string> {
  const res = await fetch(`${baseUrl}/api/v1/dev/outbox?email=${encodeURIComponent(email)}`);
  if (!res.ok) throw new Error(`outbox answered ${res.status}`);
  const messages = (await res.json()) as OutboxMessage[];
  const message = messages.find((m) => !type || m.type === type);
  if (!message) throw new Error(`no outbox message for ${email}`);
  return message.code;
}

/**
 * Registers a user through the real endpoints: code request, the code from the development
 * outbox, verification, registration. Returns the signed-in user with its tokens.
 */
export async function createUser(
  baseUrl: string,
  opts: { email?: string; username?: string; password?: string } = {},
): Promise<CreatedUser> {
  const id = unique();
  const email = opts.email ?? `user_${id}@example.test`;
  const username = opts.username ?? `user_${id}`.slice(0, 32);
  const password = opts.password ?? 'Secret123';
  await postJson(baseUrl, '/auth/otp/send', { email, type: 'register', locale: 'en' });
  const code = await latestCode(baseUrl, email, 'register');
  const { verificationToken } = await postJson<{ verificationToken: string }>(baseUrl, '/auth/otp/verify', {
    email,
    code,
    type: 'register',
  });
  const answer = await postJson<AuthResponse>(baseUrl, '/auth/register', {
    email,
    password,
    username,
    kvkkConsent: true,
    dataProcessingConsent: true,
    verificationToken,
  });
  return { user: answer.user, ...answer.tokens, password };
}

/** Signs in with a password; returns the answer's tokens and user. */
export async function login(
  baseUrl: string,
  email: string,
  password: string,
): Promise<{ user: SignedInUser; accessToken: string; refreshToken: string }> {
  const answer = await postJson<AuthResponse>(baseUrl, '/auth/login', { email, password });
  return { user: answer.user, ...answer.tokens };
}
