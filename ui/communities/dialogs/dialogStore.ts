import { create } from 'zustand';

/** The communities dialog or page that is open; at most one at a time. */
export type OpenCommunityDialog =
  | { kind: 'createJoin' }
  | { kind: 'invite'; serverId: string }
  | { kind: 'createChannel' }
  | { kind: 'createBoard' }
  | { kind: 'category'; categoryId: string | null }
  | { kind: 'channelSettings'; channelId: string }
  | { kind: 'serverSettings'; serverId: string }
  | { kind: 'categoryPermissions'; categoryId: string };

interface DialogState {
  open: OpenCommunityDialog | null;
  show(dialog: OpenCommunityDialog): void;
  close(): void;
}

export const useCommunityDialogs = create<DialogState>()((set) => ({
  open: null,
  show: (open) => set({ open }),
  close: () => set({ open: null }),
}));

export const showCommunityDialog = (dialog: OpenCommunityDialog) => useCommunityDialogs.getState().show(dialog);
