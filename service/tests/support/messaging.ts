import type { Message, MessagePage } from '@kavrim/contract';
import { call } from './http.js';
import type { CreatedUser } from './users.js';

/** Sends a text message that must succeed. */
export async function send(
  baseUrl: string,
  user: Pick<CreatedUser, 'accessToken'>,
  channelId: string,
  content: string,
  extra: Record<string, unknown> = {},
): Promise<Message> {
  const res = await call(baseUrl, 'POST', `/channels/${channelId}/messages`, {
    token: user.accessToken,
    body: { content, ...extra },
  });
  if (res.status !== 200) throw new Error(`send answered ${res.status}: ${JSON.stringify(res.body)}`);
  return res.body as Message;
}

/** One page of a channel's messages that must succeed. */
export async function page(
  baseUrl: string,
  user: Pick<CreatedUser, 'accessToken'>,
  channelId: string,
  query: Record<string, string | number> = {},
): Promise<MessagePage> {
  const qs = new URLSearchParams(Object.entries(query).map(([k, v]) => [k, String(v)])).toString();
  const res = await call(baseUrl, 'GET', `/channels/${channelId}/messages${qs ? `?${qs}` : ''}`, {
    token: user.accessToken,
  });
  if (res.status !== 200) throw new Error(`page answered ${res.status}: ${JSON.stringify(res.body)}`);
  return res.body as MessagePage;
}
