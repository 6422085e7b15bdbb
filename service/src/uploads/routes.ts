import fs from 'node:fs';
import path from 'node:path';
import { pipeline } from 'node:stream/promises';
import type { FastifyPluginAsync } from 'fastify';
import fastifyMultipart from '@fastify/multipart';
import { z } from 'zod';
import type { UploadResponse } from '@kavrim/contract';
import { apiError } from '../../errors/catalogue.js';
import { authOf, requireAuth } from '../../auth/guard.js';
import { newId } from '../../auth/tokenHash.js';
import { parseInput } from '../validation.js';
import { mediaPathOf, uploadsDirOf } from '../../storage/uploads.js';

const uploadQuery = z.object({ serverId: z.string().max(64).optional() });

/** POST /storage/upload: one multipart part "file", stored under the data folder and served as media. */
export const storageRoutes: FastifyPluginAsync = async (app) => {
  await app.register(fastifyMultipart, {
    throwFileSizeLimit: false,
    limits: { fileSize: app.config.uploadLimitBytes, files: 1, fields: 10, parts: 11, fieldSize: 1024 },
  });

  app.post('/storage/upload', { preHandler: requireAuth }, async (req): Promise<UploadResponse> => {
    const { serverId } = parseInput(uploadQuery, req.query);
    if (!req.isMultipart()) throw apiError('FILE_MISSING');
    const part = await req.file();
    if (!part || part.fieldname !== 'file') {
      if (part) part.file.resume();
      throw apiError('FILE_MISSING');
    }
    const fileName = `${newId()}${safeExtension(part.filename)}`;
    const target = path.join(uploadsDirOf(app.config.dataDir), fileName);
    try {
      await pipeline(part.file, fs.createWriteStream(target, { flags: 'wx' }));
    } catch (err) {
      fs.rmSync(target, { force: true });
      throw err;
    }
    if (part.file.truncated) {
      fs.rmSync(target, { force: true });
      throw apiError('FILE_TOO_LARGE', { max: app.config.uploadLimitBytes });
    }
    const size = fs.statSync(target).size;
    const originalName = cleanName(part.filename);
    const mimeType = /^[\w.+-]+\/[\w.+-]+$/.test(part.mimetype) ? part.mimetype : 'application/octet-stream';
    await app.db
      .insertInto('uploads')
      .values({
        id: newId(),
        user_id: authOf(req).userId,
        file_name: fileName,
        original_name: originalName,
        mime_type: mimeType,
        size,
        server_id: serverId ?? null,
        created_at: new Date().toISOString(),
      })
      .execute();
    return { url: mediaPathOf(fileName), originalName, size, mimeType };
  });
};

/** The extension the stored file keeps, only when it is plainly one (".png", ".webm"). */
function safeExtension(name: string): string {
  const ext = path.extname(name).toLowerCase();
  return /^\.[a-z0-9]{1,10}$/.test(ext) ? ext : '';
}

/** The name as the user gave it, without folders or control characters. */
function cleanName(name: string): string {
  const base = path.basename(name.replace(/\\/g, '/'));
  // eslint-disable-next-line no-control-regex -- control characters are exactly what must go
  const cleaned = base.replace(/[\u0000-\u001f\u007f]/g, '').slice(0, 255);
  return cleaned || 'file';
}
