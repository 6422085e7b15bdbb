// Wire contract shared by the client (ui/) and the local service (service/).
// Types only, plus the few constants both sides must agree on.

export * from './errors.js';
export * from './health.js';
export * from './realtime.js';
export * from './auth.js';
export * from './users.js';
export * from './storage.js';
export * from './communities.js';
export * from './messaging.js';
export * from './neon.js';

/** Every REST path of the service starts with this prefix. */
export const API_PREFIX = '/api/v1';
