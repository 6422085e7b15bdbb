// Seeds a running service's database for a fan-out run: one user per `connectionsPerUser` clients,
// all members of one server whose "general" text channel the clients join, and a session each.
import crypto from 'node:crypto';

/** Answers the channel id and one access token per client (users' tokens repeated per connection). */
export async function seedFanoutChannel(app, { clients, connectionsPerUser, userPrefix }) {
  const db = app.db;
  const now = new Date().toISOString();
  const users = Array.from({ length: Math.ceil(clients / connectionsPerUser) }, (_, i) => ({
    id: crypto.randomUUID(),
    email: `${userPrefix}${i}@example.test`,
    username: `${userPrefix}${i}`,
    created_at: now,
    updated_at: now,
  }));
  await db.insertInto('users').values(users).execute();
  const serverId = crypto.randomUUID();
  const channelId = crypto.randomUUID();
  await db
    .insertInto('servers')
    .values({ id: serverId, name: 'Fan-out', owner_id: users[0].id, created_at: now, updated_at: now })
    .execute();
  await db
    .insertInto('server_members')
    .values(users.map((u) => ({ id: crypto.randomUUID(), server_id: serverId, user_id: u.id, joined_at: now })))
    .execute();
  await db
    .insertInto('channels')
    .values({ id: channelId, server_id: serverId, name: 'general', type: 'TEXT', created_at: now, updated_at: now })
    .execute();
  // Every server has a default role; reading its channels comes from it.
  await db
    .insertInto('roles')
    .values({
      id: crypto.randomUUID(),
      server_id: serverId,
      name: '@everyone',
      color: '#99AAB5',
      is_default: 1,
      permissions: JSON.stringify({ read_messages: true }),
      created_at: now,
      updated_at: now,
    })
    .execute();
  const tokens = [];
  for (const user of users) {
    const { accessToken } = await app.sessions.open(user.id);
    for (let c = 0; c < connectionsPerUser && tokens.length < clients; c += 1) tokens.push(accessToken);
  }
  return { channelId, tokens };
}
