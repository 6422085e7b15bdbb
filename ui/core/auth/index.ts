export { useAuthStore, type AuthState, type CurrentUser } from './AuthStore';
