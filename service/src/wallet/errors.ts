import type { NeonErrorCode } from '@kavrim/contract';
import { defineErrors, type ErrorEntries } from '../errors/catalogue.js';

/** The failures of Neon balance changes. */
export const walletErrors = defineErrors({
  INSUFFICIENT_NEON: { status: 400, message: 'Not enough Neon' },
} satisfies ErrorEntries<NeonErrorCode>);
