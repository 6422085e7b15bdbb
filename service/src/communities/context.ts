import type { FastifyInstance } from 'fastify';
import { ServerAccess } from './access.js';
import { CategoryRepository } from './categoryRepository.js';
import { ChannelRepository } from './channelRepository.js';
import { CommunityEvents } from './events.js';
import { InviteRepository } from './inviteRepository.js';
import { MemberRepository } from './memberRepository.js';
import { ServerRepository } from './serverRepository.js';
import { ChannelVisibility } from './roles/visibility.js';

/** What every communities route works with, made once per service. */
export interface CommunityContext {
  access: ServerAccess;
  servers: ServerRepository;
  members: MemberRepository;
  invites: InviteRepository;
  channels: ChannelRepository;
  categories: CategoryRepository;
  events: CommunityEvents;
  visibility: ChannelVisibility;
}

export function communityContext(app: FastifyInstance): CommunityContext {
  const access = new ServerAccess(app.db);
  const visibility = new ChannelVisibility(access.reader);
  return {
    access,
    visibility,
    servers: new ServerRepository(app.db),
    members: new MemberRepository(app.db),
    invites: new InviteRepository(app.db),
    channels: new ChannelRepository(app.db),
    categories: new CategoryRepository(app.db),
    events: new CommunityEvents(app.realtime, visibility),
  };
}
