import { create } from 'zustand';
import type { Attachment } from '../types';
import { uploadPending, type PendingFile } from './sendPending';

/** A message the user has submitted and the service has not taken yet. */
export interface OutgoingMessage {
  id: string;
  /** The conversation it belongs to (a channel or a direct conversation). */
  targetKey: string;
  text: string;
  files: PendingFile[];
  replyToId?: string;
  state: 'waiting' | 'sending' | 'failed';
  /** Why the last try failed, in the user's language. */
  error?: string;
  /** The last try never reached the service; it is tried again once the connection is back. */
  retryable?: boolean;
}

/** How one conversation takes a message: its send and upload doors. */
export interface Delivery {
  send(text: string, attachments?: Attachment[], replyToId?: string): Promise<void>;
  upload(file: File, onProgress: (percent: number) => void): Promise<Attachment>;
  shrink(file: File): Promise<File>;
  /** The text shown for a send the service refused or never answered. */
  describe(err: unknown): string;
  /** Whether a failure surely never reached the service (so trying again cannot send twice). */
  unreached?(err: unknown): boolean;
  /** Called when a failed message's files go away unsent (previews are released). */
  release?(file: PendingFile): void;
}

interface OutboxState {
  messages: OutgoingMessage[];
}

export const useOutboxStore = create<OutboxState>()(() => ({ messages: [] }));

/**
 * The composer's queue of outgoing messages. The field is cleared as soon as the user submits; the
 * messages of one conversation go to the service one after the other in the order they were
 * submitted, so a slow send never reorders or swallows what was typed after it. A message that
 * fails stays in the queue, with its text and files, until the user retries, takes it back into
 * the field or discards it; later messages go on meanwhile.
 */
export function createOutbox(store = useOutboxStore) {
  let serial = 0;
  const chains = new Map<string, Promise<void>>();
  const deliveries = new Map<string, Delivery>();

  const patch = (id: string, change: Partial<OutgoingMessage>) =>
    store.setState((s) => ({ messages: s.messages.map((m) => (m.id === id ? { ...m, ...change } : m)) }));
  const drop = (id: string) => store.setState((s) => ({ messages: s.messages.filter((m) => m.id !== id) }));
  const find = (id: string) => store.getState().messages.find((m) => m.id === id);

  async function deliver(id: string): Promise<void> {
    const entry = find(id);
    const delivery = deliveries.get(id);
    if (!entry || !delivery || entry.state !== 'waiting') return;
    patch(id, { state: 'sending', error: undefined, retryable: undefined });
    let attachments: Attachment[] = [];
    let unsent: PendingFile[] = [];
    if (entry.files.length > 0) {
      const result = await uploadPending(
        entry.files.map((f) => ({ ...f, error: undefined })),
        {
          shrink: (file) => delivery.shrink(file),
          upload: (file, onProgress) => delivery.upload(file, onProgress),
          update: (key, change) => {
            const now = find(id);
            if (now) patch(id, { files: now.files.map((f) => (f.key === key ? { ...f, ...change } : f)) });
          },
        },
      );
      attachments = result.attachments;
      unsent = result.failed;
    }
    if (entry.text || attachments.length > 0) {
      try {
        await delivery.send(entry.text, attachments.length > 0 ? attachments : undefined, entry.replyToId);
      } catch (err) {
        // Nothing reached the conversation: keep the text; uploaded files are sent again on retry.
        patch(id, { state: 'failed', error: delivery.describe(err), retryable: delivery.unreached?.(err) ?? false });
        return;
      }
    }
    const kept = new Set(unsent.map((f) => f.key));
    for (const f of entry.files) if (!kept.has(f.key)) delivery.release?.(f);
    if (unsent.length > 0) {
      // The text went out with the files that uploaded; the failed files wait on their own.
      patch(id, { state: 'failed', text: '', replyToId: undefined, files: unsent, error: undefined });
      return;
    }
    drop(id);
    deliveries.delete(id);
  }

  function schedule(targetKey: string, id: string): Promise<void> {
    const next = (chains.get(targetKey) ?? Promise.resolve()).then(() => deliver(id)).catch(() => undefined);
    chains.set(targetKey, next);
    void next.then(() => {
      if (chains.get(targetKey) === next) chains.delete(targetKey);
    });
    return next;
  }

  const api = {
    /** Queues a message; resolves once it was sent or has failed. Blank messages are ignored. */
    submit(
      targetKey: string,
      delivery: Delivery,
      message: { text: string; files?: PendingFile[]; replyToId?: string },
    ): Promise<void> {
      const text = message.text.trim();
      const files = message.files ?? [];
      if (!text && files.length === 0) return Promise.resolve();
      serial += 1;
      const id = `out-${serial}`;
      deliveries.set(id, delivery);
      store.setState((s) => ({
        messages: [
          ...s.messages,
          {
            id,
            targetKey,
            text,
            files,
            ...(message.replyToId ? { replyToId: message.replyToId } : {}),
            state: 'waiting' as const,
          },
        ],
      }));
      return schedule(targetKey, id);
    },

    /** Tries a failed message again, behind whatever is queued now. */
    retry(id: string): Promise<void> {
      const entry = find(id);
      if (!entry || entry.state !== 'failed') return Promise.resolve();
      patch(id, { state: 'waiting' });
      return schedule(entry.targetKey, id);
    },

    /** Tries again, in their order, the failed messages that never reached the service. */
    retryUnreached(): Promise<void> {
      const waiting = store.getState().messages.filter((m) => m.state === 'failed' && m.retryable);
      return Promise.all(waiting.map((m) => api.retry(m.id))).then(() => undefined);
    },

    /** Removes a failed message and gives back its text and files (for the field). */
    takeBack(id: string): Pick<OutgoingMessage, 'text' | 'files'> | null {
      const entry = find(id);
      if (!entry || entry.state !== 'failed') return null;
      drop(id);
      deliveries.delete(id);
      return { text: entry.text, files: entry.files };
    },

    /** Forgets a failed message. */
    discard(id: string): void {
      const entry = find(id);
      if (!entry || entry.state !== 'failed') return;
      const delivery = deliveries.get(id);
      for (const f of entry.files) delivery?.release?.(f);
      drop(id);
      deliveries.delete(id);
    },
  };
  return api;
}

export type Outbox = ReturnType<typeof createOutbox>;

/** The page's one outbox, shared by every composer. */
export const outbox = createOutbox();
