import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { bundledEmojiFiles, EMOJI_CATEGORIES } from './catalogue';
import { withRecent } from './recents';
import { twemojiFile } from './twemoji';

describe('Twemoji file names', () => {
  it.each([
    ['😀', '1f600.svg'],
    ['❤️', '2764.svg'], // FE0F dropped without a joiner
    ['❤', '2764.svg'],
    ['✈️', '2708.svg'],
    ['🏳️‍🌈', '1f3f3-fe0f-200d-1f308.svg'], // FE0F kept with a joiner
    ['👨‍👩‍👧', '1f468-200d-1f469-200d-1f467.svg'],
    ['👍🏽', '1f44d-1f3fd.svg'],
    ['🇹🇷', '1f1f9-1f1f7.svg'],
    ['#️⃣', '23-20e3.svg'],
  ])('%s is %s', (emoji, file) => {
    expect(twemojiFile(emoji)).toBe(file);
  });

  it('every bundled emoji has its image in the installed set', () => {
    const dir = dirname(createRequire(import.meta.url).resolve('@twemoji/svg/package.json'));
    const missing = [...bundledEmojiFiles()].filter((f) => !existsSync(join(dir, f)));
    expect(missing).toEqual([]);
  });

  it('has eight categories in the fixed order with their tab icons', () => {
    expect(EMOJI_CATEGORIES.map((c) => c.icon)).toEqual(['😀', '🐶', '🍔', '⚽', '✈', '💡', '❤', '🏳']);
  });
});

describe('recent emojis', () => {
  it('keeps one entry at the front for the same emoji chosen twice, and at most 30', () => {
    expect(withRecent(withRecent(['🔥', '😀'], '😀'), '😀')).toEqual(['😀', '🔥']);
    const many = Array.from({ length: 30 }, (_, i) => String(i));
    expect(withRecent(many, 'new')).toEqual(['new', ...many.slice(0, 29)]);
  });
});
