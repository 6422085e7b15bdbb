import { sql, type Kysely, type Migration } from 'kysely';
import { createCaseInsensitiveUniqueIndex } from '../src/storage/dialect.js';

/** Accounts. E-mail and username are unique regardless of letter case. */
export const users: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema
      .createTable('users')
      .addColumn('id', 'text', (c) => c.primaryKey())
      .addColumn('email', 'text', (c) => c.notNull())
      .addColumn('username', 'text', (c) => c.notNull())
      .addColumn('display_name', 'text')
      .addColumn('password_hash', 'text')
      .addColumn('avatar_url', 'text')
      .addColumn('bio', 'text')
      .addColumn('status', 'text', (c) => c.notNull().defaultTo('ONLINE'))
      .addColumn('custom_status', 'text')
      .addColumn('banner_color', 'text')
      .addColumn('behavior_score', 'integer', (c) => c.notNull().defaultTo(100))
      .addColumn('locale', 'text')
      .addColumn('steam_id', 'text')
      .addColumn('google_id', 'text')
      .addColumn('needs_setup', 'integer', (c) => c.notNull().defaultTo(0))
      .addColumn('kvkk_consent_at', 'text')
      .addColumn('data_processing_consent_at', 'text')
      .addColumn('active_avatar_decoration_id', 'text')
      .addColumn('active_profile_effect_id', 'text')
      .addColumn('active_name_plate_id', 'text')
      .addColumn('active_name_color_id', 'text')
      .addColumn('active_profile_banner_id', 'text')
      .addColumn('active_chat_bubble_id', 'text')
      .addColumn('active_theme_id', 'text')
      .addColumn('created_at', 'text', (c) => c.notNull())
      .addColumn('updated_at', 'text', (c) => c.notNull())
      .execute();
    await createCaseInsensitiveUniqueIndex(db, 'users_email', 'users', 'email');
    await createCaseInsensitiveUniqueIndex(db, 'users_username', 'users', 'username');
    await sql`CREATE UNIQUE INDEX users_steam_id ON users (steam_id) WHERE steam_id IS NOT NULL`.execute(db);
    await sql`CREATE UNIQUE INDEX users_google_id ON users (google_id) WHERE google_id IS NOT NULL`.execute(db);
  },
  async down(db: Kysely<unknown>) {
    await db.schema.dropTable('users').execute();
  },
};
