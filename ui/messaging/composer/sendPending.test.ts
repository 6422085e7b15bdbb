import { describe, expect, it } from 'vitest';
import { ApiRequestError } from '../../core/api';
import { uploadPending, type PendingFile } from './sendPending';
import { uploadErrorText } from './uploadErrors';

const file = (name: string) => ({ key: name, file: new File(['x'], name, { type: 'text/plain' }) }) as PendingFile;

describe('uploading pending files', () => {
  it('sends the others when the second of three fails; the failed one keeps its error', async () => {
    const progress: string[] = [];
    const result = await uploadPending([file('a.txt'), file('b.txt'), file('c.txt')], {
      shrink: async (f) => f,
      upload: async (f, onProgress) => {
        onProgress(100);
        if (f.name === 'b.txt') throw new Error('broken');
        return { url: `/u/${f.name}`, name: f.name, size: 1, mimeType: 'text/plain' };
      },
      update: (key, change) => change.progress !== undefined && void progress.push(`${key} ${change.progress}`),
    });
    expect(result.attachments.map((a) => a.name)).toEqual(['a.txt', 'c.txt']);
    expect(result.failed.map((f) => [f.key, f.error?.key])).toEqual([['b.txt', 'fileUpload.uploadFailed']]);
    expect(progress).toContain('c.txt 100');
  });

  it('skips a file that already failed', async () => {
    const failed = { ...file('old.txt'), error: { key: 'fileUpload.uploadFailed' as const } };
    const result = await uploadPending([failed], {
      shrink: async (f) => f,
      upload: async () => Promise.reject(new Error('not called')),
      update: () => undefined,
    });
    expect(result).toEqual({ attachments: [], failed: [failed] });
  });

  it.each([
    [{ code: 'FILE_SIZE_LIMIT', maxSize: 26214400 }, 'fileUpload.fileSizeLimit', '25'],
    [{ code: 'FILE_SIZE_LIMIT' }, 'fileUpload.fileSizeLimit', '?'],
    [{ code: 'DAILY_LIMIT_EXCEEDED', dailyLimit: 524288000 }, 'fileUpload.dailyLimitExceeded', '500'],
    [{ code: 'SOMETHING' }, 'fileUpload.uploadFailed', undefined],
  ])('error body %o gives %s', (body, key, limit) => {
    const err = new ApiRequestError('failed', { status: 413, data: body, headers: new Headers() } as never);
    const text = uploadErrorText(err);
    expect([text.key, text.values?.limit]).toEqual([key, limit]);
  });
});
