import { ApiRequestError } from '../../core/api';

export interface UploadErrorText {
  key: 'fileUpload.fileSizeLimit' | 'fileUpload.dailyLimitExceeded' | 'fileUpload.uploadFailed';
  values?: { limit: string };
}

function megabytes(value: unknown): string {
  return typeof value === 'number' && Number.isFinite(value) ? String(Math.round(value / 1048576)) : '?';
}

/** The text a failed upload leaves on its file, from the service's error code and limits. */
export function uploadErrorText(err: unknown): UploadErrorText {
  const body = err instanceof ApiRequestError ? (err.body as Record<string, unknown> | undefined) : undefined;
  const code = body?.code;
  if (code === 'FILE_SIZE_LIMIT')
    return { key: 'fileUpload.fileSizeLimit', values: { limit: megabytes(body?.maxSize) } };
  if (code === 'DAILY_LIMIT_EXCEEDED') {
    return { key: 'fileUpload.dailyLimitExceeded', values: { limit: megabytes(body?.dailyLimit) } };
  }
  return { key: 'fileUpload.uploadFailed' };
}
