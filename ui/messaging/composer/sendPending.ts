import type { Attachment } from '../types';
import { uploadErrorText, type UploadErrorText } from './uploadErrors';

/** A file chosen for the next message. */
export interface PendingFile {
  key: string;
  file: File;
  /** Local preview URL (images only). */
  preview?: string;
  /** Upload progress in percent while uploading. */
  progress?: number;
  error?: UploadErrorText;
}

export interface UploadDeps {
  shrink(file: File): Promise<File>;
  upload(file: File, onProgress: (percent: number) => void): Promise<Attachment>;
  /** Reports a change of one pending file (progress, error). */
  update(key: string, change: Partial<PendingFile>): void;
}

/**
 * Uploads the pending files in order, skipping those that already failed. A failing upload leaves
 * its error on the file and the others go on. Returns the attachments and the files that stay
 * pending (the failed ones).
 */
export async function uploadPending(
  files: readonly PendingFile[],
  deps: UploadDeps,
): Promise<{ attachments: Attachment[]; failed: PendingFile[] }> {
  const attachments: Attachment[] = [];
  const failed: PendingFile[] = [];
  for (const pending of files) {
    if (pending.error) {
      failed.push(pending);
      continue;
    }
    try {
      const file = await deps.shrink(pending.file);
      deps.update(pending.key, { progress: 0 });
      const attachment = await deps.upload(file, (percent) => deps.update(pending.key, { progress: percent }));
      attachments.push(attachment);
    } catch (err) {
      const error = uploadErrorText(err);
      deps.update(pending.key, { error, progress: undefined });
      failed.push({ ...pending, error, progress: undefined });
    }
  }
  return { attachments, failed };
}
