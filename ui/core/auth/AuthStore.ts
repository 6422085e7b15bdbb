import { create } from 'zustand';

/** The signed-in user's record as `GET /auth/me` answers it (fields grow with the auth work). */
export interface CurrentUser {
  id: string;
  email: string;
  username: string;
  displayName: string | null;
  needsSetup: boolean;
}

export interface AuthState {
  /** True while the stored session is being restored at start. */
  isLoading: boolean;
  isAuthenticated: boolean;
  user: CurrentUser | null;
  /** Restores the stored session (tokens in local storage) at page start. */
  restoreSession(): Promise<void>;
  logout(): Promise<void>;
}

// Placeholder until the sign-in work lands: no stored session is ever restored.
export const useAuthStore = create<AuthState>()((set) => ({
  isLoading: true,
  isAuthenticated: false,
  user: null,
  restoreSession: async () => {
    set({ isLoading: false, isAuthenticated: false, user: null });
  },
  logout: async () => {
    set({ isAuthenticated: false, user: null });
  },
}));
