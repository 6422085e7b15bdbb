import { z } from 'zod';
import { validationError } from '../errors/ApiError.js';

/**
 * Checks a request part against a schema and answers every problem at once as a list of
 * texts ("email must be a valid e-mail address"), the shape the client shows field by field.
 */
export function parseInput<S extends z.ZodType>(schema: S, value: unknown): z.output<S> {
  const result = schema.safeParse(value ?? {});
  if (result.success) return result.data;
  throw validationError(result.error.issues.map((issue) => describeIssue(issue, value)));
}

function describeIssue(issue: z.core.$ZodIssue, input: unknown): string {
  const field = issue.path.map(String).join('.');
  if (!field) return issue.code === 'invalid_type' ? 'Request body must be a JSON object' : issue.message;
  if (issue.code === 'invalid_type' && valueAt(input, issue.path) === undefined) return `${field} is required`;
  return `${field} ${issue.message}`;
}

function valueAt(input: unknown, path: PropertyKey[]): unknown {
  let current = input;
  for (const key of path) {
    if (current === null || typeof current !== 'object') return undefined;
    current = (current as Record<PropertyKey, unknown>)[key];
  }
  return current;
}

/**
 * Characters a shown name may not hold: control characters, format characters (right-to-left
 * overrides, zero-width spaces, byte-order marks, ...), line and paragraph separators, private
 * use and the blank Hangul fillers. A zero-width joiner stays allowed between two pictographs,
 * where it builds one emoji (family, profession and flag sequences).
 */
const INVISIBLE = /[\p{Cc}\p{Zl}\p{Zp}\p{Co}\u115F\u1160\u3164\uFFA0]|(?!\u200D)\p{Cf}/u;
const JOINER_OUTSIDE_EMOJI = /(?<!\p{Extended_Pictographic}\uFE0F?)\u200D|\u200D(?!\p{Extended_Pictographic})/u;

/** True when a name holds nothing a reader cannot see or that reorders the text around it. */
export function isVisibleName(name: string): boolean {
  return !INVISIBLE.test(name) && !JOINER_OUTSIDE_EMOJI.test(name);
}

/** Field rules shared by several routes; messages read after the field name. */
export const fields = {
  email: z
    .string({ error: 'must be a text' })
    .trim()
    .max(254, { error: 'must be at most 254 characters' })
    .pipe(z.email({ error: 'must be a valid e-mail address' })),
  loginPassword: z.string({ error: 'must be a text' }).min(1, { error: 'must not be empty' }).max(256),
  newPassword: z
    .string({ error: 'must be a text' })
    .min(8, { error: 'must be at least 8 characters' })
    .max(128, { error: 'must be at most 128 characters' })
    .regex(/[0-9]/, { error: 'must contain a digit' })
    .regex(/[A-Z]/, { error: 'must contain an upper-case letter' })
    .regex(/[a-z]/, { error: 'must contain a lower-case letter' }),
  username: z
    .string({ error: 'must be a text' })
    .regex(/^[A-Za-z0-9_]{3,32}$/, { error: 'must be 3-32 letters, digits or underscores' }),
  code: z
    .string({ error: 'must be a text' })
    .transform((s) => s.replace(/\s+/g, ''))
    .pipe(z.string().regex(/^[0-9]{6}$/, { error: 'must be 6 digits' })),
  token: z.string({ error: 'must be a text' }).min(1, { error: 'must not be empty' }).max(2048),
  /** A name people see (display names, nicknames): 1-32 characters, none of them invisible. */
  displayName: z
    .string({ error: 'must be a text' })
    .trim()
    .min(1, { error: 'must not be empty' })
    .max(32, { error: 'must be at most 32 characters' })
    .refine(isVisibleName, { error: 'must not contain control or invisible characters' }),
};
