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
};
