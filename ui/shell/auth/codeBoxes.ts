/** The six boxes' pure rules, kept apart from the component so that they are easy to check. */
export const CODE_LENGTH = 6;

export type Digits = string[];

export function emptyDigits(): Digits {
  return Array.from({ length: CODE_LENGTH }, () => '');
}

/** Typing: a digit fills the box and moves on; anything else changes nothing. */
export function typeDigit(digits: Digits, index: number, key: string): { digits: Digits; focus: number } {
  if (!/^[0-9]$/.test(key)) return { digits, focus: index };
  const next = [...digits];
  next[index] = key;
  return { digits: next, focus: Math.min(index + 1, CODE_LENGTH - 1) };
}

/** Backspace clears the box, or, when it is already empty, the one before it and moves there. */
export function backspace(digits: Digits, index: number): { digits: Digits; focus: number } {
  const next = [...digits];
  if (next[index]) {
    next[index] = '';
    return { digits: next, focus: index };
  }
  if (index === 0) return { digits, focus: 0 };
  next[index - 1] = '';
  return { digits: next, focus: index - 1 };
}

/** Pasting keeps the pasted text's digits (first six), fills from the first box, focuses after the last. */
export function paste(text: string): { digits: Digits; focus: number } | null {
  const found = text.replace(/[^0-9]/g, '').slice(0, CODE_LENGTH);
  if (!found) return null;
  const digits = emptyDigits();
  for (let i = 0; i < found.length; i += 1) digits[i] = found[i] as string;
  return { digits, focus: Math.min(found.length, CODE_LENGTH - 1) };
}
