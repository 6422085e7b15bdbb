import { describe, expect, it } from 'vitest';
import type { Message, MessagePage } from '../types';
import { catchUpChannel, type CatchUpDeps } from './catchUp';
import { mergeMessages, reconcileMessages } from './merge';
import { ids, msg } from './testMessages';

describe('mergeMessages', () => {
  it.each([
    ['appends newer messages', [1, 2], [3, 4], ['m1', 'm2', 'm3', 'm4']],
    ['fills a gap in order', [1, 4], [2, 3], ['m1', 'm2', 'm3', 'm4']],
    ['drops an overlap', [1, 2, 3], [2, 3, 4], ['m1', 'm2', 'm3', 'm4']],
    ['drops duplicates inside the incoming list', [1], [2, 2, 3, 3], ['m1', 'm2', 'm3']],
    ['sorts an unordered answer', [1], [4, 2, 3], ['m1', 'm2', 'm3', 'm4']],
    ['puts older messages first', [5, 6], [1, 2], ['m1', 'm2', 'm5', 'm6']],
  ])('%s', (_, held, incoming, expected) => {
    expect(
      ids(
        mergeMessages(
          held.map((n) => msg(n)),
          incoming.map((n) => msg(n)),
        ),
      ),
    ).toEqual(expected);
  });

  it('keeps the held copy of a present id and returns the same list when nothing is new', () => {
    const held = [msg(1, { content: 'mine' }), msg(2)];
    const same = mergeMessages(held, [msg(1, { content: 'other' }), msg(2)]);
    expect(same).toBe(held);
    expect(mergeMessages(held, [msg(1, { content: 'other' }), msg(3)])[0]!.content).toBe('mine');
  });

  it('orders equal times by id', () => {
    const a = msg(1, { id: 'b' });
    const b = msg(1, { id: 'a' });
    expect(ids(mergeMessages([a], [b]))).toEqual(['a', 'b']);
  });
});

describe('reconcileMessages (a fresh copy of the newest messages after being away)', () => {
  // held / fresh: message numbers; an "e" suffix marks an edited copy.
  const parse = (list: string[]) => list.map((t) => msg(parseInt(t, 10), t.endsWith('e') ? { content: 'edited' } : {}));
  const shown = (list: Message[]) => list.map((m) => `${m.id.slice(1)}${m.content === 'edited' ? 'e' : ''}`);
  it.each([
    ['drops a message deleted inside the covered span', ['1', '2', '3', '4'], ['2', '4'], false, ['1', '2', '4']],
    ['keeps older messages outside the span', ['1', '2', '3'], ['3'], false, ['1', '2', '3']],
    ['replaces edited copies', ['1', '2', '3'], ['2e', '3'], false, ['1', '2e', '3']],
    ['adds what it lacked', ['1', '3'], ['2', '3', '4'], false, ['1', '2', '3', '4']],
    ['keeps messages newer than the copy', ['1', '2', '5'], ['1', '2'], false, ['1', '2', '5']],
    ['with the whole channel, drops deleted older ones too', ['1', '2', '3'], ['3'], true, ['3']],
    ['with an empty channel, drops everything held', ['1', '2'], [], true, []],
  ])('%s', (_, held, fresh, complete, expected) => {
    expect(shown(reconcileMessages(parse(held), parse(fresh), complete))).toEqual(expected);
  });

  it('returns the held list itself for an empty partial copy', () => {
    const held = parse(['1']);
    expect(reconcileMessages(held, [], false)).toBe(held);
  });
});

/** A fake service holding `all` (oldest first) that pages forward `size` at a time. */
function fakeService(all: Message[], size: number, gone = new Set<string>()) {
  const asked: string[] = [];
  const fetchAfter = async (_channel: string, afterId: string): Promise<MessagePage> => {
    asked.push(afterId);
    if (gone.has(afterId)) throw Object.assign(new Error('gone'), { gone: true });
    const at = all.findIndex((m) => m.id === afterId);
    const newer = all.slice(at + 1).filter((m) => !gone.has(m.id));
    const messages = newer.slice(0, size);
    return { messages, hasMore: newer.length > size, nextCursor: messages.at(-1)?.id ?? null };
  };
  return { asked, fetchAfter };
}

function depsOver(held: Message[], service: ReturnType<typeof fakeService>, reloads: string[] = []) {
  let list = held;
  const deps: CatchUpDeps = {
    held: () => list,
    fetchAfter: service.fetchAfter,
    merge: (_c, incoming) => {
      list = mergeMessages(list, incoming);
    },
    forget: (_c, id) => {
      list = list.filter((m) => m.id !== id);
    },
    reload: async (c) => {
      reloads.push(c);
    },
    isGone: (err) => (err as { gone?: boolean }).gone === true,
  };
  return { deps, list: () => list };
}

describe('catching up a channel', () => {
  const all = Array.from({ length: 250 }, (_, i) => msg(i + 1));

  it('pages forward from the newest held message until the service has no more', async () => {
    const service = fakeService(all, 100);
    const { deps, list } = depsOver(all.slice(0, 10), service);
    await catchUpChannel('c1', deps);
    expect(ids(list())).toEqual(ids(all));
    expect(service.asked).toEqual(['m10', 'm110', 'm210']);
  });

  it('merges events that arrived meanwhile without duplicating them', async () => {
    const service = fakeService(all.slice(0, 60), 100);
    // Held: 1..10, plus 40 and 55 delivered live just after the reconnection.
    const { deps, list } = depsOver([...all.slice(0, 10), all[39]!, all[54]!], service);
    await catchUpChannel('c1', deps);
    // The newest held message is m55: only what follows it is asked for; the gap before it is not
    // this step's (the room was joined before any of it was missed).
    expect(service.asked).toEqual(['m55']);
    expect(ids(list()).filter((id, i, a) => a.indexOf(id) !== i)).toEqual([]);
  });

  it('drops a newest message the service no longer knows and goes on from the one before', async () => {
    const service = fakeService(all.slice(0, 30), 100, new Set(['m10']));
    const { deps, list } = depsOver(all.slice(0, 10), service);
    await catchUpChannel('c1', deps);
    expect(service.asked).toEqual(['m10', 'm9']);
    expect(ids(list())).toEqual(ids(all.slice(0, 30)).filter((id) => id !== 'm10'));
  });

  it('reloads the newest page when none of the held messages is known any more', async () => {
    const service = fakeService(all, 100, new Set(['m1']));
    const reloads: string[] = [];
    const { deps } = depsOver(all.slice(0, 1), service, reloads);
    await catchUpChannel('c1', deps);
    expect(reloads).toEqual(['c1']);
  });

  it('leaves a channel holding nothing to its first load', async () => {
    const service = fakeService(all, 100);
    const { deps } = depsOver([], service);
    await catchUpChannel('c1', deps);
    expect(service.asked).toEqual([]);
  });
});
