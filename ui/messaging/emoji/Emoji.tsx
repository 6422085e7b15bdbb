import { useState } from 'react';
import { bundledEmojiFiles } from './catalogue';
import { CDN_EMOJI_BASE, LOCAL_EMOJI_BASE, twemojiFile } from './twemoji';

let bundled: Set<string> | null = null;
const isBundled = (file: string) => (bundled ??= bundledEmojiFiles()).has(file);

/**
 * An emoji drawn as its Twemoji image: the copy served with the front end when it ships one, else
 * the public CDN; when the image fails, the emoji as text at 0.9 times the size.
 */
export function Emoji({ emoji, size }: { emoji: string; size: number }) {
  const file = twemojiFile(emoji);
  const [stage, setStage] = useState<'local' | 'cdn' | 'text'>(isBundled(file) ? 'local' : 'cdn');
  if (stage === 'text') {
    return (
      <span className="msg-emoji-text" style={{ fontSize: size * 0.9 }}>
        {emoji}
      </span>
    );
  }
  return (
    <img
      className="msg-emoji"
      src={(stage === 'local' ? LOCAL_EMOJI_BASE : CDN_EMOJI_BASE) + file}
      alt={emoji}
      width={size}
      height={size}
      draggable={false}
      loading="lazy"
      onError={() => setStage((s) => (s === 'local' ? 'cdn' : 'text'))}
    />
  );
}
