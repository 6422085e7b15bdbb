// Hostile message texts for the formatter's fuzz test and its benchmark (never used by the app).

/** A small seeded generator (mulberry32): the same seed gives the same texts on every run. */
export function seededRandom(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const PIECES = [
  '**',
  '*',
  '`',
  '```',
  '~~',
  '||',
  '@',
  '@everyone',
  '@all',
  '@bob',
  'http://',
  'https://',
  'mailto:x@y.z',
  'javascript:alert(1)',
  'JaVaScRiPt:alert(1)',
  'data:text/html,<script>alert(1)</script>',
  'vbscript:x',
  '<script>alert(1)</script>',
  '<img src=x onerror=alert(1)>',
  '<a href="javascript:alert(1)">x</a>',
  '"><svg onload=alert(1)>',
  "' onmouseover='alert(1)",
  '&lt;b&gt;',
  '&#106;avascript:',
  '<style>*{}</style>',
  '<iframe src=//evil>',
  'https://a.example/<b>',
  'https://a.example/"onclick="x',
  'https://x.example/?q=**b**',
  ' ',
  '\n',
  '\t',
  'text',
  'ünïcødé',
  '🎮',
  '👨‍👩‍👧',
  '🇹🇷',
  '1️⃣',
  '❤️',
  '\u0000',
  '\u0007',
  '\u001b[31m',
  '\u202e',
  '\u200b',
  '\ufeff',
  '\ud800',
  '\udfff',
  '\\',
  '<',
  '>',
  '"',
  "'",
  '&',
  '/invite/abcdef',
  ':smile:',
];

/** `count` texts of random pieces (up to 80 each), plus very long runs and 100 kB messages. */
export function hostileTexts(seed: number, count: number): string[] {
  const random = seededRandom(seed);
  const pick = () => PIECES[Math.floor(random() * PIECES.length)]!;
  const texts: string[] = [];
  for (let i = 0; i < count; i += 1) {
    const length = 1 + Math.floor(random() * 80);
    texts.push(Array.from({ length }, pick).join(''));
  }
  const hundredKb = (unit: string) => unit.repeat(Math.ceil(100_000 / unit.length)).slice(0, 100_000);
  let mixed = '';
  while (mixed.length < 100_000) mixed += pick();
  texts.push(
    mixed.slice(0, 100_000),
    hundredKb('*'),
    hundredKb('`'),
    hundredKb('**a'),
    hundredKb('~~'),
    hundredKb('|'),
    hundredKb('@'),
    hundredKb('https://'),
    hundredKb('🎮'),
    '```' + hundredKb('`a'),
    '*' + hundredKb('a'),
    '`' + hundredKb('x'),
  );
  return texts;
}
