import type { FastifyInstance } from 'fastify';
import type { ServerAccess } from '../access.js';
import type { CategoryRepository } from '../categoryRepository.js';
import type { ChannelRepository } from '../channelRepository.js';
import { OverrideRepository } from './overrideRepository.js';
import { RoleEvents } from './events.js';
import { RoleRepository } from './roleRepository.js';
import type { ChannelVisibility } from './visibility.js';

/** What the role and override routes work with. */
export interface RoleContext {
  access: ServerAccess;
  roles: RoleRepository;
  overrides: OverrideRepository;
  channels: ChannelRepository;
  categories: CategoryRepository;
  events: RoleEvents;
}

export function roleContext(
  app: FastifyInstance,
  shared: {
    access: ServerAccess;
    channels: ChannelRepository;
    categories: CategoryRepository;
    visibility: ChannelVisibility;
  },
): RoleContext {
  return {
    access: shared.access,
    roles: new RoleRepository(app.db),
    overrides: new OverrideRepository(app.db),
    channels: shared.channels,
    categories: shared.categories,
    events: new RoleEvents(app.realtime, shared.visibility, shared.channels),
  };
}
