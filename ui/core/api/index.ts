// The REST client and the domain API objects. Other subsystems add their own API object
// (one per domain) on top of `apiClient()`.
export {
  ApiClient,
  REQUEST_TIMEOUT_MS,
  type ApiClientOptions,
  type ApiResponse,
  type QueryParams,
  type RequestOptions,
  type UploadedFile,
} from './ApiClient';
export { apiClient } from './client';
export {
  ApiRequestError,
  errorCodeOf,
  errorMessageOf,
  serviceMessageOf,
  GENERIC_ERROR_MESSAGE,
  type ApiErrorResponse,
} from './errors';
export { ACCESS_TOKEN_KEY, REFRESH_TOKEN_KEY, getAccessToken, getRefreshToken, onAccessTokenChange } from './tokens';
export { authApi, oauthStartUrl } from './authApi';
export { storageApi } from './storageApi';
