import type { UploadErrorCode } from '@kavrim/contract';
import { defineErrors, type ErrorEntries } from '../errors/catalogue.js';

/** The failures of file uploads. */
export const uploadErrors = defineErrors({
  FILE_MISSING: { status: 400, message: 'A file part named "file" is required' },
  FILE_SIZE_LIMIT: { status: 400, message: 'File is too large' },
  DAILY_LIMIT_EXCEEDED: { status: 400, message: 'Daily upload limit reached' },
  FILE_INCOMPLETE: { status: 400, message: 'The upload ended before the file was complete' },
} satisfies ErrorEntries<UploadErrorCode>);
