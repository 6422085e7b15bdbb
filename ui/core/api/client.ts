import { config } from '../config';
import { ApiClient } from './ApiClient';

/** The page's one client; created on first use so that tests can prepare the configuration first. */
let instance: ApiClient | null = null;

export function apiClient(): ApiClient {
  instance ??= new ApiClient({ baseUrl: () => config().apiUrl });
  return instance;
}
