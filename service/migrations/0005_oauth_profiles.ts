import type { Kysely, Migration } from 'kysely';

/**
 * Provider identities that signed in before they had an account: the one-time token the
 * client finishes registration with is stored hashed.
 */
export const oauthProfiles: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema
      .createTable('oauth_profiles')
      .addColumn('token_hash', 'text', (c) => c.primaryKey())
      .addColumn('provider', 'text', (c) => c.notNull())
      .addColumn('provider_user_id', 'text', (c) => c.notNull())
      .addColumn('email', 'text')
      .addColumn('display_name', 'text')
      .addColumn('expires_at', 'text', (c) => c.notNull())
      .addColumn('used_at', 'text')
      .execute();
    // Identities the local stand-in page has seen, so that it can offer them again.
    await db.schema
      .createTable('oauth_local_identities')
      .addColumn('provider', 'text', (c) => c.notNull())
      .addColumn('provider_user_id', 'text', (c) => c.notNull())
      .addColumn('email', 'text')
      .addColumn('display_name', 'text', (c) => c.notNull())
      .addColumn('created_at', 'text', (c) => c.notNull())
      .addPrimaryKeyConstraint('oauth_local_identities_pk', ['provider', 'provider_user_id'])
      .execute();
  },
  async down(db: Kysely<unknown>) {
    await db.schema.dropTable('oauth_local_identities').execute();
    await db.schema.dropTable('oauth_profiles').execute();
  },
};
