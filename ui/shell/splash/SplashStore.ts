import { create } from 'zustand';

export type SplashStage = 'enter' | 'visible' | 'checking' | 'downloading' | 'installing' | 'launching' | 'exit';

export interface SplashState {
  stage: SplashStage;
  /** Key of the status line's text ("splash.*"); empty before the first. */
  statusText: string;
  /** Integer percent; -1 while unknown. */
  progress: number;
  /** True once the splash has faded out and is removed. */
  ended: boolean;
  update(changes: Partial<Omit<SplashState, 'update'>>): void;
}

export const useSplashStore = create<SplashState>()((set) => ({
  stage: 'enter',
  statusText: '',
  progress: -1,
  ended: false,
  update: (changes) => set(changes),
}));
