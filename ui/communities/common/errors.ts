import type { ApiErrorBody } from '@kavrim/contract';
import { ApiRequestError } from '../../core/api';
import { i18n, t } from '../../core/i18n';
import { toast } from '../../core/toast';

function bodyOf(error: unknown): Partial<ApiErrorBody> | undefined {
  return error instanceof ApiRequestError ? error.body : undefined;
}

/** The service's own message (the first of a list), or '' when it gave none. */
export function rawServiceMessage(error: unknown): string {
  const message = bodyOf(error)?.message;
  const first: unknown = Array.isArray(message) ? message[0] : message;
  return typeof first === 'string' ? first : '';
}

/**
 * The text of a failed user action: "errors.<CODE>" when the service sent a code this client has a
 * text for, else the service's message, else the fallback key's text.
 */
export function errorText(error: unknown, fallbackKey = 'common.error'): string {
  const code = bodyOf(error)?.code;
  if (code && i18n.exists(`errors.${code}`)) return t(`errors.${code}`);
  return rawServiceMessage(error) || t(fallbackKey);
}

export function toastError(error: unknown, fallbackKey = 'common.error'): void {
  toast.error(errorText(error, fallbackKey));
}
