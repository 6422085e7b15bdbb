import { create } from 'zustand';

/** Where the room chat's open flag is kept between runs ("true" or "false"). */
export const CHAT_OPEN_KEY = 'kavrim_voice_chat_open';

function readOpen(): boolean {
  try {
    return localStorage.getItem(CHAT_OPEN_KEY) === 'true';
  } catch {
    return false;
  }
}

interface ChatPanelState {
  open: boolean;
  toggle(): void;
}

/** Whether the voice room shows its chat panel; survives restarts, closed by default. */
export const useChatPanel = create<ChatPanelState>((set, get) => ({
  open: readOpen(),
  toggle: () => {
    const open = !get().open;
    try {
      localStorage.setItem(CHAT_OPEN_KEY, String(open));
    } catch {
      // storage unavailable: the flag lasts for this page only
    }
    set({ open });
  },
}));
