import { describe, expect, it } from 'vitest';
import { FORMATTED_LENGTH, formatMessage, inlineTokens, splitEmoji, type Segment } from './format';

const plain = (text: string): Segment => ({ kind: 'plain', tokens: [{ kind: 'text', text }] });

describe('formatting language', () => {
  it.each<[string, string, Segment[]]>([
    [
      'bold and italic',
      '**bold** and *it*',
      [{ kind: 'bold', text: 'bold' }, plain(' and '), { kind: 'italic', text: 'it' }],
    ],
    ['strikethrough', '~~x~~', [{ kind: 'strike', text: 'x' }]],
    ['spoiler', 'a ||secret|| b', [plain('a '), { kind: 'spoiler', text: 'secret' }, plain(' b')]],
    ['inline code keeps asterisks', '`**x**`', [{ kind: 'code', text: '**x**' }]],
    [
      'code block keeps markers and mentions, trimmed',
      'see ```\n **a** @bob *b*\n``` ok',
      [plain('see '), { kind: 'codeBlock', text: '**a** @bob *b*' }, plain(' ok')],
    ],
    ['code block before inline code at one position', '```x```', [{ kind: 'codeBlock', text: 'x' }]],
    ['bold before italic at one position', '**a*', [plain('*'), { kind: 'italic', text: 'a' }]],
    [
      'earliest match wins over priority',
      '*a* **b**',
      [{ kind: 'italic', text: 'a' }, plain(' '), { kind: 'bold', text: 'b' }],
    ],
    ['no nesting: the inside stays plain', '**~~x~~**', [{ kind: 'bold', text: '~~x~~' }]],
    ['unbalanced markers stay text', 'open** ~~half || `x', [plain('open** ~~half || `x')]],
    ['empty markers are not formats', '**** `` ~~~~ ||||', [plain('**** `` ~~~~ ||||')]],
    ['code block spans lines', '```a\nb```', [{ kind: 'codeBlock', text: 'a\nb' }]],
    ['markup is text', '<b>x</b>', [plain('<b>x</b>')]],
  ])('%s', (_name, text, expected) => {
    expect(formatMessage(text)).toEqual(expected);
  });

  it.each([
    ['a URL up to white space', 'go https://a.example/x?y=1 now', ['text', 'url', 'text'], 'https://a.example/x?y=1'],
    ['a URL stops at "<"', 'http://a.example<b>', ['url', 'text'], 'http://a.example'],
    ['everyone in any case', 'hi @EveryOne!', ['text', 'mentionAll', 'text'], '@EveryOne'],
    ['all at a word boundary', '@all', ['mentionAll'], '@all'],
    ['a longer word is a user', '@allison', ['mention'], '@allison'],
    ['a user mention', 'ping @bob_2.', ['text', 'mention', 'text'], '@bob_2'],
    ['javascript: is no link', 'javascript:alert(1)', ['text'], 'javascript:alert(1)'],
    ['a lone scheme is no link', 'http:// x', ['text'], 'http:// x'],
  ])('inline: %s', (_name, text, kinds, second) => {
    const tokens = inlineTokens(text);
    expect(tokens.map((t) => t.kind)).toEqual(kinds);
    expect(tokens.some((t) => t.text === second)).toBe(true);
    expect(tokens.map((t) => t.text).join('')).toBe(text);
  });

  it('formats only up to the longest message length; the tail stays one plain run', () => {
    const head = '🎮'.repeat(FORMATTED_LENGTH / 2 - 1) + 'a';
    const segments = formatMessage(`${head}🎮 **tail**`);
    expect(segments.at(-1)).toEqual(plain('🎮 **tail**'));
    expect(segments.flatMap((s) => (s.kind === 'plain' ? s.tokens.map((t) => t.text) : [])).join('')).toBe(
      `${head}🎮 **tail**`,
    );
  });

  it('inside a format nothing is linked or mentioned', () => {
    expect(formatMessage('**@bob https://a.example**')).toEqual([{ kind: 'bold', text: '@bob https://a.example' }]);
  });

  it.each([
    ['one emoji', 'hi 🎮', ['hi ', '🎮']],
    ['joined family and skin tone', '👨‍👩‍👧👍🏽', ['👨‍👩‍👧', '👍🏽']],
    ['flag and keycap', '🇹🇷1️⃣', ['🇹🇷', '1️⃣']],
    ['heart with selector', '❤️x', ['❤️', 'x']],
    [':name: stays text', ':kavrim:', [':kavrim:']],
  ])('emoji: %s', (_name, text, parts) => {
    expect(splitEmoji(text).map((t) => t.text)).toEqual(parts);
  });
});
