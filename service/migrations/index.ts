import type { Migration } from 'kysely';
import { meta } from './0001_meta.js';

/** Every migration in order; the key is the name recorded in the database. Never rename one. */
export const migrations: Record<string, Migration> = {
  '0001_meta': meta,
};
