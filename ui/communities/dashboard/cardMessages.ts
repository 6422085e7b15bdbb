import type { WireRecord } from '@kavrim/contract';
import { create } from 'zustand';

/** The newest messages of a channel as its dashboard card shows them, oldest first. */
export interface CardMessagePage {
  messages: WireRecord[];
  nextCursor: string | null;
  hasMore: boolean;
}

interface CardMessagesState {
  pages: Record<string, CardMessagePage>;
  setPage(channelId: string, page: CardMessagePage): void;
  reset(): void;
}

/**
 * The dashboard's message previews. The channel message store of the messaging subsystem takes
 * this over when it lands; until then the previews live here.
 */
export const useCardMessages = create<CardMessagesState>()((set) => ({
  pages: {},
  setPage: (channelId, page) => set((s) => ({ pages: { ...s.pages, [channelId]: page } })),
  reset: () => set({ pages: {} }),
}));

/** Fields a preview line reads from a message record. */
export function previewOf(message: WireRecord): {
  author: string;
  authorId: string | null;
  avatarUrl: string | null;
  text: string;
  createdAt: string | null;
} {
  const author = (message.author ?? message.user ?? {}) as Record<string, unknown>;
  const str = (v: unknown) => (typeof v === 'string' ? v : null);
  return {
    author: str(author.displayName) ?? str(author.username) ?? '',
    authorId: str(author.id) ?? str(message.authorId) ?? str(message.userId),
    avatarUrl: str(author.avatarUrl),
    text: str(message.content) ?? '',
    createdAt: str(message.createdAt),
  };
}
