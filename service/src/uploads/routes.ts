import fs from 'node:fs';
import path from 'node:path';
import type { FastifyPluginAsync, FastifyRequest } from 'fastify';
import fastifyMultipart from '@fastify/multipart';
import type { UploadResponse } from '@kavrim/contract';
import { apiError } from '../errors/catalogue.js';
import type { ApiError } from '../errors/ApiError.js';
import { authOf, requireAuth } from '../auth/guard.js';
import { newId } from '../shared/ids.js';
import { parseInput } from '../http/validation.js';
import './errors.js';
import { mediaPathOf, uploadsDirOf } from './files.js';
import { ensureQuotaLeft, recordWithinQuota } from './quota.js';
import { PartNotFinished, writePart } from './partWriter.js';
import { uploadQuery } from './schemas.js';

/** POST /storage/upload: one multipart part "file", stored under the data folder and served as media. */
export const uploadRoutes: FastifyPluginAsync = async (app) => {
  await app.register(fastifyMultipart, {
    throwFileSizeLimit: false,
    limits: { fileSize: app.config.uploadLimitBytes, files: 1, fields: 10, parts: 11, fieldSize: 1024 },
  });

  app.post('/storage/upload', { preHandler: requireAuth }, async (req): Promise<UploadResponse> => {
    try {
      return await receive(req);
    } catch (err) {
      throw asUploadError(err, app.config.uploadLimitBytes);
    }
  });
};

/** Reads the one part "file" into the uploads folder and records it. */
async function receive(req: FastifyRequest): Promise<UploadResponse> {
  const { serverId } = parseInput(uploadQuery, req.query);
  if (!req.isMultipart()) throw apiError('FILE_MISSING');
  const part = await req.file();
  if (!part || part.fieldname !== 'file') {
    if (part) part.file.resume();
    throw apiError('FILE_MISSING');
  }
  const userId = authOf(req).userId;
  const quotaBytes = req.server.config.uploadDailyLimitBytes;
  try {
    await ensureQuotaLeft(req.server.db, userId, quotaBytes);
  } catch (err) {
    part.file.resume();
    throw err;
  }
  const fileName = `${newId()}${safeExtension(part.filename)}`;
  const target = path.join(uploadsDirOf(req.server.config.dataDir), fileName);
  try {
    await writePart(req.raw, part.file, target);
  } catch (err) {
    if (!(err instanceof PartNotFinished)) throw err;
    // A client that gives up is no fault of the service: logged, not an error.
    req.log.info({ clientLeft: err.clientLeft }, `upload not finished: ${err.message}`);
    throw apiError('FILE_INCOMPLETE');
  }
  if (part.file.truncated) {
    fs.rmSync(target, { force: true });
    throw fileSizeLimit(req.server.config.uploadLimitBytes);
  }
  const size = fs.statSync(target).size;
  const originalName = cleanName(part.filename);
  const mimeType = /^[\w.+-]+\/[\w.+-]+$/.test(part.mimetype) ? part.mimetype : 'application/octet-stream';
  const record = {
    id: newId(),
    userId,
    fileName,
    originalName,
    mimeType,
    size,
    serverId: serverId ?? null,
    createdAt: new Date().toISOString(),
  };
  try {
    await recordWithinQuota(req.server.db, record, quotaBytes);
  } catch (err) {
    // Over the day's bytes, or not recorded at all: the file must not stay behind unlisted.
    fs.rmSync(target, { force: true });
    throw err;
  }
  return { url: mediaPathOf(fileName), originalName, size, mimeType };
}

/** Multipart limits and malformed forms as the catalogue's upload failures. */
function asUploadError(err: unknown, limitBytes: number): unknown {
  const code = err instanceof Error && 'code' in err ? err.code : undefined;
  switch (code) {
    case 'FST_REQ_FILE_TOO_LARGE':
    case 'FST_PARTS_LIMIT':
    case 'FST_FILES_LIMIT':
      return fileSizeLimit(limitBytes);
    case 'FST_INVALID_MULTIPART_CONTENT_TYPE':
      return apiError('FILE_MISSING');
    default:
      // The multipart parser refuses a form content type without a boundary with a plain Error.
      if (err instanceof Error && /boundary not found/i.test(err.message)) return apiError('FILE_MISSING');
      return err;
  }
}

/** "FILE_SIZE_LIMIT" with the limit in bytes, as `maxSize` (and `max`, the catalogue's usual field). */
function fileSizeLimit(limitBytes: number): ApiError {
  return apiError('FILE_SIZE_LIMIT', { max: limitBytes, maxSize: limitBytes });
}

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
