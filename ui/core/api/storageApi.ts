import type { QueryParams, UploadedFile } from './ApiClient';
import { apiClient } from './client';

export const storageApi = {
  /** See `ApiClient.uploadFile`. */
  upload: (file: Blob, onProgress?: (percent: number) => void, params?: QueryParams): Promise<UploadedFile> =>
    apiClient().uploadFile(file, onProgress, params),
};
