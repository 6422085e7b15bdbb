import { z } from 'zod';

const MAX_URL_LENGTH = 2048;

function isWebAddress(value: string): boolean {
  try {
    const url = new URL(value);
    return url.protocol === 'http:' || url.protocol === 'https:';
  } catch {
    return false;
  }
}

const webUrl = z
  .string({ error: 'must be a text' })
  .max(MAX_URL_LENGTH, { error: `must be at most ${MAX_URL_LENGTH} characters` })
  .refine(isWebAddress, { error: 'must be an http or https address' });

export const previewQuery = z.object({ url: webUrl });
export const imageQuery = z.object({ url: webUrl, sig: z.string({ error: 'must be a text' }).max(100) });
