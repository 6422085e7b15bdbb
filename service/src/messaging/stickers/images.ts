import type { Face } from './catalogue.js';

/** Eyes and mouth of each face, drawn on a 128-unit square. */
const FEATURES: Record<Face, string> = {
  smile:
    '<circle cx="46" cy="54" r="7"/><circle cx="82" cy="54" r="7"/><path d="M40 78 Q64 100 88 78" fill="none" stroke="#1f2937" stroke-width="7" stroke-linecap="round"/>',
  grin: '<circle cx="46" cy="52" r="7"/><circle cx="82" cy="52" r="7"/><path d="M36 72 H92 Q64 108 36 72 Z" fill="#fff" stroke="#1f2937" stroke-width="6"/>',
  wink: '<path d="M38 54 H54" stroke="#1f2937" stroke-width="7" stroke-linecap="round"/><circle cx="82" cy="54" r="7"/><path d="M42 80 Q64 96 86 80" fill="none" stroke="#1f2937" stroke-width="7" stroke-linecap="round"/>',
  sad: '<circle cx="46" cy="56" r="7"/><circle cx="82" cy="56" r="7"/><path d="M42 92 Q64 72 86 92" fill="none" stroke="#1f2937" stroke-width="7" stroke-linecap="round"/><path d="M86 64 q6 12 0 16 q-6 -4 0 -16" fill="#60a5fa"/>',
  wow: '<circle cx="46" cy="50" r="9" fill="#fff" stroke="#1f2937" stroke-width="5"/><circle cx="82" cy="50" r="9" fill="#fff" stroke="#1f2937" stroke-width="5"/><ellipse cx="64" cy="86" rx="10" ry="13"/>',
  love: '<path d="M46 62 l-12 -12 a7 7 0 0 1 12 -8 a7 7 0 0 1 12 8 z" fill="#e11d48"/><path d="M82 62 l-12 -12 a7 7 0 0 1 12 -8 a7 7 0 0 1 12 8 z" fill="#e11d48"/><path d="M42 80 Q64 100 86 80" fill="none" stroke="#1f2937" stroke-width="7" stroke-linecap="round"/>',
  cool: '<path d="M28 46 H100 V56 Q96 68 84 68 Q72 68 68 56 H60 Q56 68 44 68 Q32 68 28 56 Z"/><path d="M46 86 Q64 96 86 82" fill="none" stroke="#1f2937" stroke-width="7" stroke-linecap="round"/>',
  sleepy:
    '<path d="M38 56 Q46 62 54 56 M74 56 Q82 62 90 56" fill="none" stroke="#1f2937" stroke-width="6" stroke-linecap="round"/><ellipse cx="64" cy="86" rx="8" ry="5"/><text x="92" y="34" font-family="sans-serif" font-size="22" font-weight="bold" fill="#1f2937">z</text>',
};

/**
 * A sticker image: a round face in the sticker's colour. Written from fixed parts only (the colour
 * comes from the catalogue, never from input), served with a policy that lets nothing run.
 */
export function stickerSvg(face: Face, color: string): string {
  if (!/^#[0-9a-f]{6}$/i.test(color)) throw new Error(`Not a colour: ${color}`);
  return (
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128" width="128" height="128">' +
    `<circle cx="64" cy="66" r="54" fill="${color}" stroke="#1f2937" stroke-width="5"/>` +
    `<g fill="#1f2937">${FEATURES[face]}</g></svg>`
  );
}
