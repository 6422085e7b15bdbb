import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { CDN_EMOJI_BASE, LOCAL_EMOJI_BASE } from '../emoji/twemoji';
import { FormattedText } from './FormattedText';
import { hostileTexts } from './fuzzInputs';

/** The only elements message text may become, and the only attributes each may carry. */
const ALLOWED: Record<string, readonly string[]> = {
  STRONG: ['class'],
  EM: ['class'],
  S: ['class'],
  CODE: ['class'],
  PRE: ['class'],
  SPAN: ['class', 'role', 'tabindex', 'aria-pressed', 'data-testid'],
  A: ['class', 'href', 'target', 'rel'],
  IMG: ['class', 'src', 'alt', 'width', 'height', 'draggable', 'loading'],
};

/**
 * Lists the elements and attributes of the markup React builds for a text that are not allowed.
 * React escapes "<" in text and '"' in attribute values, so every tag in its output is one it built.
 */
function problemsIn(text: string): string[] {
  const markup = renderToStaticMarkup(<FormattedText text={text} />);
  const problems: string[] = [];
  for (const [, tag, attributes] of markup.matchAll(/<([a-zA-Z0-9]+)((?:\s[^>]*)?)\/?>/g)) {
    const allowed = ALLOWED[tag!.toUpperCase()];
    if (!allowed) {
      problems.push(`element ${tag}`);
      continue;
    }
    for (const [, name, value] of attributes!.matchAll(/\s([^\s=]+)(?:="([^"]*)")?/g)) {
      if (!allowed.includes(name!)) problems.push(`${tag}[${name}]`);
      if (name === 'href' && !/^https?:\/\//.test(value ?? '')) problems.push(`href ${value}`);
      if (name === 'src' && !value?.startsWith(LOCAL_EMOJI_BASE) && !value?.startsWith(CDN_EMOJI_BASE)) {
        problems.push(`src ${value}`);
      }
    }
  }
  return problems;
}

describe('formatter under hostile input', () => {
  it('builds only allowed elements and attributes, links only http(s)', () => {
    const problems = new Map<string, string[]>();
    for (const text of hostileTexts(0x6b617672, 400)) {
      const found = problemsIn(text);
      if (found.length > 0) problems.set(text.slice(0, 120), found.slice(0, 5));
    }
    expect([...problems]).toEqual([]);
  });

  it('keeps markup as text', () => {
    const html = renderToStaticMarkup(
      <FormattedText text={'<img src=x onerror=alert(1)> javascript:alert(1) **<b>x</b>**'} />,
    );
    expect(html).toBe('&lt;img src=x onerror=alert(1)&gt; javascript:alert(1) <strong>&lt;b&gt;x&lt;/b&gt;</strong>');
  });
});
