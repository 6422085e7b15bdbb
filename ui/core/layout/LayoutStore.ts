import { create } from 'zustand';

export interface LayoutState {
  sidebarCollapsed: boolean;
  memberListVisible: boolean;
  /** Name of the open modal; "search" is the one the search shortcut toggles. */
  activeModal: string | null;
  theme: string;
  toggleSidebar(): void;
  toggleMemberList(): void;
  openModal(name: string): void;
  closeModal(): void;
}

export const useLayoutStore = create<LayoutState>()((set) => ({
  sidebarCollapsed: false,
  memberListVisible: true,
  activeModal: null,
  theme: 'dark',
  toggleSidebar: () => set((s) => ({ sidebarCollapsed: !s.sidebarCollapsed })),
  toggleMemberList: () => set((s) => ({ memberListVisible: !s.memberListVisible })),
  openModal: (activeModal) => set({ activeModal }),
  closeModal: () => set({ activeModal: null }),
}));
