import type { Db } from '../storage/database.js';
import { MessageRepository } from '../messaging/repository.js';
import { WalletRepository } from '../wallet/repository.js';

/** A demo message: author by index into the demo people; `reply` quotes an earlier line of the same channel. */
interface DemoLine {
  by: number;
  text: string;
  reply?: number;
  reactions?: Record<string, number[]>;
  pinned?: boolean;
}

/** Lines per server name and channel name, oldest first. */
const DEMO_LINES: Record<string, Record<string, DemoLine[]>> = {
  'Kavrim Lounge': {
    duyurular: [{ by: 0, text: 'Kavrim Lounge’a hoş geldiniz! Kurallar kanalına göz atmayı unutmayın.', pinned: true }],
    genel: [
      { by: 1, text: 'Selam herkese! 👋' },
      { by: 2, text: 'Akşam kim oynuyor? **Dereceli** açıyorum.', reactions: { '🔥': [1, 3] } },
      { by: 3, text: 'Ben varım, 21:00 gibi?', reply: 1 },
      { by: 4, text: '||spoiler|| yeni sezon haritası çok iyi' },
      { by: 0, text: 'Herkese iyi oyunlar 🎮', reactions: { '❤️': [1, 2, 3, 4] } },
    ],
    valorant: [
      { by: 2, text: 'Ascent’te A kısa için smoke yeri önerisi olan?' },
      { by: 4, text: 'Çatıdan tek smoke yeterli, *heaven* tarafını kapat.', reply: 0 },
    ],
  },
  'Gece Oyuncuları': {
    genel: [
      { by: 1, text: 'Bu gece 00:30’da toplanıyoruz.', pinned: true },
      { by: 3, text: 'Tamamdır, ses kanalında görüşürüz.' },
    ],
  },
};

/** Neon each demo person starts with, enough to try buying a sticker pack. */
const DEMO_NEON = 300;

/** A few messages in the demo channels (with a reply, reactions and pins) and a Neon balance for each person. */
export async function seedDemoMessages(db: Db, userIds: string[]): Promise<void> {
  const messages = new MessageRepository(db);
  for (const [serverName, channels] of Object.entries(DEMO_LINES)) {
    const server = await db.selectFrom('servers').select('id').where('name', '=', serverName).executeTakeFirst();
    if (!server) continue;
    for (const [channelName, lines] of Object.entries(channels)) {
      const channel = await db
        .selectFrom('channels')
        .select('id')
        .where('server_id', '=', server.id)
        .where('name', '=', channelName)
        .executeTakeFirst();
      if (!channel) continue;
      const ids: string[] = [];
      for (const line of lines) {
        const row = await messages.insert({
          channelId: channel.id,
          userId: userIds[line.by]!,
          content: line.text,
          type: null,
          attachments: [],
          replyToId: line.reply === undefined ? null : (ids[line.reply] ?? null),
        });
        ids.push(row.id);
        for (const [emoji, people] of Object.entries(line.reactions ?? {})) {
          for (const person of people) await messages.addReaction(row.id, emoji, userIds[person]!);
        }
        if (line.pinned) await messages.pin(row.id, channel.id, userIds[line.by]!, 50);
      }
    }
  }
  const wallet = new WalletRepository(db);
  for (const userId of userIds) {
    await db.transaction().execute((trx) => wallet.credit(trx, userId, DEMO_NEON, 'GRANT', 'demo'));
  }
}
