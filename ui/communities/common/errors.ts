import { errorMessageOf, serviceMessageOf } from '../../core/api';
import { toast } from '../../core/toast';

/** The one error toast of a failed user action: "errors.<CODE>", else the service's message, else "common.error". */
export function toastError(error: unknown): void {
  toast.error(errorMessageOf(error));
}

/** The service's own message, for the few failures whose text decides what the user is told. */
export function rawServiceMessage(error: unknown): string {
  return serviceMessageOf(error) ?? '';
}
