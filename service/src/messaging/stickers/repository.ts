import type { StickerPack } from '@kavrim/contract';
import type { Db } from '../../storage/database.js';
import { apiError } from '../../errors/catalogue.js';
import { WalletRepository } from '../../wallet/repository.js';
import { builtinMediaPath } from '../mediaPaths.js';
import { STICKER_PACKS } from './catalogue.js';
import '../errors.js';

export function stickerImagePath(stickerId: string): string {
  return builtinMediaPath(`/stickers/images/${stickerId}.svg`);
}

export interface StickerWithPack {
  id: string;
  name: string;
  imageUrl: string;
  packId: string;
  isDefault: boolean;
}

/** Sticker packs, their stickers and who owns which; buying goes through the Neon wallet. */
export class StickerRepository {
  private readonly wallet: WalletRepository;

  constructor(private readonly db: Db) {
    this.wallet = new WalletRepository(db);
  }

  /** Writes the catalogue into the tables (several processes may do it at once). */
  async syncCatalogue(): Promise<void> {
    await this.db.transaction().execute(async (trx) => {
      for (const [position, pack] of STICKER_PACKS.entries()) {
        const values = {
          name: pack.name,
          description: pack.description,
          cover_url: pack.stickers[0] ? stickerImagePath(pack.stickers[0].id) : null,
          is_default: pack.isDefault ? 1 : 0,
          neon_price: pack.neonPrice,
          position,
        };
        await trx
          .insertInto('sticker_packs')
          .values({ id: pack.id, ...values })
          .onConflict((oc) => oc.column('id').doUpdateSet(values))
          .execute();
        for (const [index, sticker] of pack.stickers.entries()) {
          const row = {
            pack_id: pack.id,
            name: sticker.name,
            image_url: stickerImagePath(sticker.id),
            position: index,
          };
          await trx
            .insertInto('stickers')
            .values({ id: sticker.id, ...row })
            .onConflict((oc) => oc.column('id').doUpdateSet(row))
            .execute();
        }
      }
    });
  }

  async listPacks(userId: string): Promise<StickerPack[]> {
    const [packs, stickers, owned] = await Promise.all([
      this.db.selectFrom('sticker_packs').selectAll().orderBy('position').orderBy('id').execute(),
      this.db.selectFrom('stickers').selectAll().orderBy('pack_id').orderBy('position').orderBy('id').execute(),
      this.db.selectFrom('sticker_pack_owners').select('pack_id').where('user_id', '=', userId).execute(),
    ]);
    const ownedIds = new Set(owned.map((o) => o.pack_id));
    return packs.map((pack) => ({
      id: pack.id,
      name: pack.name,
      description: pack.description,
      coverUrl: pack.cover_url,
      owned: ownedIds.has(pack.id),
      isDefault: pack.is_default === 1,
      neonPrice: pack.neon_price,
      stickers: stickers
        .filter((s) => s.pack_id === pack.id)
        .map((s) => ({ id: s.id, name: s.name, imageUrl: s.image_url })),
    }));
  }

  async findSticker(stickerId: string): Promise<StickerWithPack | undefined> {
    const row = await this.db
      .selectFrom('stickers')
      .innerJoin('sticker_packs', 'sticker_packs.id', 'stickers.pack_id')
      .select(['stickers.id', 'stickers.name', 'stickers.image_url', 'stickers.pack_id', 'sticker_packs.is_default'])
      .where('stickers.id', '=', stickerId)
      .executeTakeFirst();
    return (
      row && {
        id: row.id,
        name: row.name,
        imageUrl: row.image_url,
        packId: row.pack_id,
        isDefault: row.is_default === 1,
      }
    );
  }

  async owns(userId: string, packId: string): Promise<boolean> {
    const row = await this.db
      .selectFrom('sticker_pack_owners')
      .select('pack_id')
      .where('user_id', '=', userId)
      .where('pack_id', '=', packId)
      .executeTakeFirst();
    return row !== undefined;
  }

  /**
   * Buys a pack: the ownership row and the debit commit together or not at all. A second purchase
   * of the same pack meets the ownership key; two purchases that together cost more than the
   * balance meet the debit's condition. Answers the balance after the purchase.
   */
  async purchase(userId: string, packId: string): Promise<number> {
    const pack = await this.db.selectFrom('sticker_packs').selectAll().where('id', '=', packId).executeTakeFirst();
    if (!pack) throw apiError('STICKER_PACK_NOT_FOUND');
    if (pack.is_default === 1 || pack.neon_price === null) throw apiError('STICKER_PACK_NOT_FOR_SALE');
    const price = pack.neon_price;
    return this.db.transaction().execute(async (trx) => {
      const inserted = await trx
        .insertInto('sticker_pack_owners')
        .values({ user_id: userId, pack_id: packId, created_at: new Date().toISOString() })
        .onConflict((oc) => oc.columns(['user_id', 'pack_id']).doNothing())
        .returning('pack_id')
        .executeTakeFirst();
      if (!inserted) throw apiError('STICKER_PACK_ALREADY_OWNED');
      return this.wallet.debit(trx, userId, price, 'STICKER_PACK_PURCHASE', packId);
    });
  }
}
