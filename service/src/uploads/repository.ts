import type { Db } from '../storage/database.js';

export interface UploadRecord {
  id: string;
  userId: string;
  fileName: string;
  originalName: string;
  mimeType: string;
  size: number;
  serverId: string | null;
  createdAt: string;
}

export async function insertUpload(db: Db, upload: UploadRecord): Promise<void> {
  await db
    .insertInto('uploads')
    .values({
      id: upload.id,
      user_id: upload.userId,
      file_name: upload.fileName,
      original_name: upload.originalName,
      mime_type: upload.mimeType,
      size: upload.size,
      server_id: upload.serverId,
      created_at: upload.createdAt,
    })
    .execute();
}
