import type { AuthResponse, CodePurpose, OutboxMessage } from '@kavrim/contract';

/** The newest code the service's development outbox holds for an address. */
export async function outboxCode(baseUrl: string, email: string, type: CodePurpose): Promise<string> {
  const deadline = Date.now() + 10_000;
  for (;;) {
    const res = await fetch(`${baseUrl}/api/v1/dev/outbox?email=${encodeURIComponent(email)}`);
    const messages = (await res.json()) as OutboxMessage[];
    const found = messages.find((m) => m.type === type);
    if (found) return found.code;
    if (Date.now() > deadline) throw new Error(`no ${type} code for ${email} in the outbox`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

let serial = 0;

/** A fresh address and username for one test. */
export function freshAccount(prefix: string): { email: string; username: string; password: string } {
  serial += 1;
  const id = `${prefix}${process.pid.toString(36)}${Date.now().toString(36).slice(-5)}${serial}`;
  return { email: `${id}@example.test`, username: id.slice(0, 32), password: 'Secret123' };
}

async function post<T>(baseUrl: string, path: string, body: unknown): Promise<T> {
  const res = await fetch(`${baseUrl}/api/v1${path}`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify(body),
  });
  if (!res.ok) throw new Error(`POST ${path}: ${res.status} ${await res.text()}`);
  return (await res.json()) as T;
}

/** Registers an account through the real endpoints (code from the outbox). */
export async function registerAccount(
  baseUrl: string,
  account: { email: string; username: string; password: string },
): Promise<AuthResponse> {
  await post(baseUrl, '/auth/otp/send', { email: account.email, type: 'register', locale: 'en' });
  const code = await outboxCode(baseUrl, account.email, 'register');
  const { verificationToken } = await post<{ verificationToken: string }>(baseUrl, '/auth/otp/verify', {
    email: account.email,
    code,
    type: 'register',
  });
  return post<AuthResponse>(baseUrl, '/auth/register', {
    ...account,
    kvkkConsent: true,
    dataProcessingConsent: true,
    verificationToken,
  });
}
