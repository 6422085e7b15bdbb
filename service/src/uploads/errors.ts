import type { UploadErrorCode } from '@kavrim/contract';
import { defineErrors, type ErrorEntries } from '../errors/catalogue.js';

/** The failures of file uploads. */
export const uploadErrors = defineErrors({
  FILE_MISSING: { status: 400, message: 'A file part named "file" is required' },
  FILE_TOO_LARGE: { status: 400, message: 'File is too large' },
} satisfies ErrorEntries<UploadErrorCode>);
