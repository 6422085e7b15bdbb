import { beforeEach, describe, expect, it, vi } from 'vitest';
import { create } from 'zustand';
import type { Attachment } from '../types';
import { createOutbox, type Delivery, type OutgoingMessage } from './outbox';

function deferred() {
  let resolve!: () => void;
  let reject!: (err: unknown) => void;
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const attachment = (name: string): Attachment => ({ url: `media/${name}`, name, size: 1, mimeType: 'image/png' });
const fileNamed = (name: string) => ({ key: name, file: new File(['x'], name, { type: 'image/png' }) });

function setup(send: Delivery['send']) {
  const store = create<{ messages: OutgoingMessage[] }>()(() => ({ messages: [] }));
  const delivery: Delivery = {
    send,
    upload: vi.fn(async (file: File) => {
      if (file.name.startsWith('bad')) throw new Error('refused');
      return attachment(file.name);
    }),
    shrink: async (file) => file,
    describe: () => 'could not send',
    unreached: (err) => (err as Error).message === 'refused connection',
  };
  const box = createOutbox(store);
  const states = () => store.getState().messages.map((m) => `${m.text}:${m.state}`);
  return { box, delivery, store, states };
}

describe('outbox', () => {
  let sent: string[];
  beforeEach(() => {
    sent = [];
  });

  it('keeps the order of submission while an earlier send is slow', async () => {
    const first = deferred();
    const { box, delivery, states } = setup(async (text) => {
      if (text === 'one') await first.promise;
      sent.push(text);
    });
    const a = box.submit('c1', delivery, { text: 'one' });
    const b = box.submit('c1', delivery, { text: ' two ' });
    await Promise.resolve();
    expect(states()).toEqual(['one:sending', 'two:waiting']);
    first.resolve();
    await Promise.all([a, b]);
    expect(sent).toEqual(['one', 'two']);
    expect(states()).toEqual([]);
  });

  it('keeps a refused message with its reply for a retry and lets later ones go', async () => {
    let refuse = true;
    const { box, delivery, store, states } = setup(async (text, _files, replyToId) => {
      if (text === 'one' && refuse) throw new Error('offline');
      sent.push(`${text}${replyToId ? `>${replyToId}` : ''}`);
    });
    await box.submit('c1', delivery, { text: 'one', replyToId: 'm7' });
    await box.submit('c1', delivery, { text: 'two' });
    expect(states()).toEqual(['one:failed']);
    expect(store.getState().messages[0]!.error).toBe('could not send');
    refuse = false;
    await box.retry(store.getState().messages[0]!.id);
    expect(sent).toEqual(['two', 'one>m7']);
    expect(states()).toEqual([]);
  });

  it('after a reconnection sends again, in order, only what never reached the service', async () => {
    let down = true;
    const { box, delivery, states } = setup(async (text) => {
      if (down) throw new Error(text === 'answered' ? 'server error' : 'refused connection');
      sent.push(text);
    });
    for (const text of ['one', 'answered', 'two']) await box.submit('c1', delivery, { text });
    down = false;
    await box.retryUnreached();
    expect(sent).toEqual(['one', 'two']);
    expect(states()).toEqual(['answered:failed']);
  });

  it('gives a failed message back to the field, or forgets it', async () => {
    const { box, delivery, store } = setup(async () => {
      throw new Error('offline');
    });
    await box.submit('c1', delivery, { text: 'keep me', files: [fileNamed('a.png')] });
    await box.submit('c1', delivery, { text: 'drop me' });
    const [keep, dropped] = store.getState().messages;
    expect(box.takeBack(keep!.id)).toMatchObject({ text: 'keep me', files: [{ key: 'a.png' }] });
    box.discard(dropped!.id);
    expect(store.getState().messages).toEqual([]);
  });

  it('sends the text with the files that uploaded and keeps the failed files', async () => {
    const calls: unknown[] = [];
    const { box, delivery, store, states } = setup(async (text, files) => void calls.push([text, files]));
    await box.submit('c1', delivery, { text: 'pics', files: [fileNamed('ok.png'), fileNamed('bad.png')] });
    expect(calls).toEqual([['pics', [attachment('ok.png')]]]);
    expect(states()).toEqual([':failed']);
    expect(store.getState().messages[0]!.files.map((f) => f.key)).toEqual(['bad.png']);
  });

  it('ignores blank messages and runs conversations independently', async () => {
    const slow = deferred();
    const { box, delivery, states } = setup(async (text) => {
      if (text === 'slow') await slow.promise;
      sent.push(text);
    });
    await box.submit('c1', delivery, { text: '   ' });
    const a = box.submit('c1', delivery, { text: 'slow' });
    await box.submit('c2', delivery, { text: 'other' });
    expect(sent).toEqual(['other']);
    expect(states()).toEqual(['slow:sending']);
    slow.resolve();
    await a;
    expect(sent).toEqual(['other', 'slow']);
  });
});
