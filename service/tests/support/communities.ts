import type { Channel, Invite, Server } from '@kavrim/contract';
import { call } from './http.js';
import type { CreatedUser } from './users.js';

/** Calls that must succeed while a test arranges its servers; a failure names the call. */
async function ok<T>(baseUrl: string, method: string, path: string, token: string, body?: unknown): Promise<T> {
  const res = await call(baseUrl, method, path, { token, body });
  if (res.status !== 200) throw new Error(`${method} ${path} answered ${res.status}: ${JSON.stringify(res.body)}`);
  return res.body as T;
}

export function createServer(baseUrl: string, owner: CreatedUser, body: Record<string, unknown> = {}): Promise<Server> {
  return ok(baseUrl, 'POST', '/servers', owner.accessToken, { name: 'Guild', ...body });
}

export function createInvite(
  baseUrl: string,
  member: CreatedUser,
  serverId: string,
  body: Record<string, unknown> = {},
): Promise<Invite> {
  return ok(baseUrl, 'POST', `/servers/${serverId}/invites`, member.accessToken, body);
}

/** Brings every user into the server through one invite of the owner. */
export async function joinAll(
  baseUrl: string,
  owner: CreatedUser,
  serverId: string,
  users: CreatedUser[],
): Promise<void> {
  const invite = await createInvite(baseUrl, owner, serverId, { expiresIn: 'never' });
  for (const user of users) await ok(baseUrl, 'POST', `/invites/${invite.code}/join`, user.accessToken);
}

export function createChannel(
  baseUrl: string,
  owner: CreatedUser,
  serverId: string,
  body: Record<string, unknown> = {},
): Promise<Channel> {
  return ok(baseUrl, 'POST', `/servers/${serverId}/channels`, owner.accessToken, {
    name: 'chat',
    type: 'TEXT',
    ...body,
  });
}

export function listChannels(baseUrl: string, user: CreatedUser, serverId: string): Promise<Channel[]> {
  return ok(baseUrl, 'GET', `/servers/${serverId}/channels`, user.accessToken);
}

/** A channel permission override that neither allows nor denies anything. */
export const NO_OVERRIDES = {
  manageMessages: null,
  readMessages: null,
  sendMessages: null,
  attachFiles: null,
  useReactions: null,
  mentionEveryone: null,
  connectVoice: null,
  speakVoice: null,
  shareScreen: null,
};
