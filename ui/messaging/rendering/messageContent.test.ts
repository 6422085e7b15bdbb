import { describe, expect, it } from 'vitest';
import { isCompact, startsDay } from '../views/messageLayout';
import type { Message } from '../types';
import { attachmentKind, fileColour, fileSizeLabel, findInvite, firstUrl, isGifUrl, tilesOf } from './messageContent';

const HOST = 'http://127.0.0.1:7420';

describe('message content', () => {
  it.each([
    [
      'a link of the service',
      'join http://127.0.0.1:7420/invite/abcDEF12 now',
      { code: 'abcDEF12', rest: 'join  now' },
    ],
    ['the base domain without scheme', 'kavrim.app/invite/Zk81abQ', { code: 'Zk81abQ', rest: '' }],
    ['the app scheme', 'kavrim://invite/abcdef', { code: 'abcdef', rest: '' }],
    [
      'only the first of two',
      'https://kavrim.app/invite/aaaaaa and https://kavrim.app/invite/bbbbbb',
      { code: 'aaaaaa', rest: 'and https://kavrim.app/invite/bbbbbb' },
    ],
    ['a code too long', 'https://kavrim.app/invite/abcdefghijk', null],
    ['a code too short', 'https://kavrim.app/invite/abc', null],
    ['another host', 'https://evil.example/invite/abcdef', null],
  ])('invite: %s', (_name, text, expected) => {
    expect(findInvite(text, HOST)).toEqual(expected);
  });

  it.each([
    ['https://media.giphy.com/media/x/giphy.gif', true],
    [' https://tenor.com/view/x ', true],
    ['https://a.example/cat.GIF', true],
    ['https://a.example/cat.gif is funny', false],
    ['https://giphy.com.evil.example/x', false],
    ['javascript:alert(1)//.gif', false],
  ])('GIF link: %s', (text, expected) => {
    expect(isGifUrl(text)).toBe(expected);
  });

  it('takes the first URL up to white space or "<"', () => {
    expect(firstUrl('a http://x.example/a<b> https://y.example')).toBe('http://x.example/a');
    expect(firstUrl('no links, javascript:alert(1)')).toBeNull();
  });

  it.each([
    [{ name: 'a.png', mimeType: 'image/png' }, 'image'],
    [{ name: 'clip.webm', mimeType: '' }, 'video'],
    [{ name: 'song.MP3', mimeType: '' }, 'audio'],
    [{ name: 'doc.pdf', mimeType: '' }, 'file'],
    [{ name: 'noext', mimeType: '' }, 'file'],
  ])('kind of %o is %s', (attachment, kind) => {
    expect(attachmentKind(attachment)).toBe(kind);
  });

  it('labels sizes and colours files', () => {
    expect([0, 1023, 1024, 1536, 1048575, 1048576, 5.5 * 1048576].map(fileSizeLabel)).toEqual([
      '0 B',
      '1023 B',
      '1.0 KB',
      '1.5 KB',
      '1024.0 KB',
      '1.0 MB',
      '5.5 MB',
    ]);
    expect(fileSizeLabel(undefined)).toBe('');
    expect(['pdf', 'docx', 'xls', '7z', 'txt'].map(fileColour)).toEqual(['red', 'blue', 'green', 'yellow', 'muted']);
  });

  it.each([
    [1, 1, 0],
    [4, 4, 0],
    [5, 4, 1],
    [9, 4, 5],
  ])('%i images give %i tiles with +%i', (count, shown, more) => {
    const tiles = tilesOf(Array.from({ length: count }, (_, i) => i));
    expect([tiles.shown.length, tiles.more]).toEqual([shown, more]);
  });
});

describe('grouping and days', () => {
  const at = (userId: string, local: string) => ({ userId, createdAt: new Date(local).toISOString() }) as Message;
  it.each([
    ['4:59 apart by one author', at('a', '2026-03-01T10:00:00'), at('a', '2026-03-01T10:04:59'), true, false],
    ['5:00 apart', at('a', '2026-03-01T10:00:00'), at('a', '2026-03-01T10:05:00'), false, false],
    ['another author', at('b', '2026-03-01T10:00:00'), at('a', '2026-03-01T10:00:30'), false, false],
    ['over midnight', at('a', '2026-03-01T23:58:00'), at('a', '2026-03-02T00:01:00'), true, true],
  ])('%s', (_name, previous, message, compact, separator) => {
    expect(isCompact(message, previous)).toBe(compact);
    expect(startsDay(message, previous)).toBe(separator);
  });
});
