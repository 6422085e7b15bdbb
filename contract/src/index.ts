// Wire contract shared by the client (ui/) and the local service (service/).
// Types, the few constants both sides must agree on, and the pure rules both must compute alike
// (the permission rule).

export * from './errors.js';
export * from './health.js';
export * from './realtime.js';
export * from './auth.js';
export * from './users.js';
export * from './storage.js';
export * from './communities.js';
export * from './permissions.js';
export * from './messaging.js';
export * from './voice.js';
export * from './directMessages.js';
export * from './boards.js';
export * from './neon.js';
export * from './friends.js';
export * from './presence.js';

/** Every REST path of the service starts with this prefix. */
export const API_PREFIX = '/api/v1';
