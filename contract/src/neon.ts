// The Neon balance: a non-negative whole number of Neon per user, changed only through its ledger.

export const NEON_ERROR_CODES = ['INSUFFICIENT_NEON'] as const;
export type NeonErrorCode = (typeof NEON_ERROR_CODES)[number];

/** Answer of `GET /neon/balance`. */
export type NeonBalance = {
  balance: number;
};
