/**
 * The error body every failing REST call answers with. `message` is a list of
 * texts for validation failures and a single text otherwise.
 */
export interface ApiErrorBody {
  statusCode: number;
  message: string | string[];
  code?: string;
  current?: number;
  max?: number;
}
