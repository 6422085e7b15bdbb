import type { FastifyInstance } from 'fastify';
import type { Message, StickerContent, StickerPack, StickerPurchaseAnswer } from '@kavrim/contract';
import { authOf, requireAuth } from '../../auth/guard.js';
import { apiError } from '../../errors/catalogue.js';
import { parseInput } from '../../http/validation.js';
import type { MessagingContext } from '../context.js';
import { BUILTIN_IMAGE_HEADERS } from '../mediaPaths.js';
import { packParams, sendStickerBody, stickerParams } from '../schemas.js';
import { findCatalogueSticker } from './catalogue.js';
import { stickerSvg } from './images.js';
import type { StickerRepository } from './repository.js';

/** Sticker packs, buying one with Neon, sending a sticker as a "STICKER" message, and the images. */
export function stickerRoutes(app: FastifyInstance, ctx: MessagingContext, stickers: StickerRepository): void {
  const auth = { preHandler: requireAuth };

  app.get('/stickers/packs', auth, async (req): Promise<StickerPack[]> => stickers.listPacks(authOf(req).userId));

  app.post('/stickers/packs/:packId/purchase', auth, async (req): Promise<StickerPurchaseAnswer> => {
    const { packId } = parseInput(packParams, req.params);
    const balance = await stickers.purchase(authOf(req).userId, packId);
    return { success: true, balance };
  });

  app.post('/stickers/:stickerId/send', auth, async (req): Promise<Message> => {
    const { stickerId } = parseInput(stickerParams, req.params);
    const { channelId } = parseInput(sendStickerBody, req.body);
    const userId = authOf(req).userId;
    const door = await ctx.access.requireChannel(userId, channelId, 'send_messages');
    const sticker = await stickers.findSticker(stickerId);
    if (!sticker) throw apiError('STICKER_NOT_FOUND');
    if (!sticker.isDefault && !(await stickers.owns(userId, sticker.packId))) throw apiError('STICKER_PACK_NOT_OWNED');
    const content: StickerContent = {
      stickerId: sticker.id,
      packId: sticker.packId,
      name: sticker.name,
      imageUrl: sticker.imageUrl,
    };
    return ctx.sender.send(door, {
      userId,
      content: JSON.stringify(content),
      type: 'STICKER',
      attachments: [],
      replyToId: null,
    });
  });

  app.get('/stickers/images/:file', async (req, reply) => {
    const { file } = req.params as { file: string };
    const match = /^([a-z0-9-]{1,64})\.svg$/.exec(file);
    const sticker = match ? findCatalogueSticker(match[1]!) : undefined;
    if (!sticker) throw apiError('NOT_FOUND');
    return reply.headers(BUILTIN_IMAGE_HEADERS).type('image/svg+xml').send(stickerSvg(sticker.face, sticker.color));
  });
}
