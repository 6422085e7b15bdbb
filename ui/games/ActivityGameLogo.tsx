import { useState } from 'react';
import { findGame } from './findGame';

/**
 * The catalogue logo of the game an activity names, as a square of `size` pixels. Without an
 * entry, or when the image fails (offline, blocked), a neutral "🎮" takes its place; a failed
 * image is not tried again while the view lives.
 */
export function ActivityGameLogo({ gameName, size = 48 }: { gameName: string | null | undefined; size?: number }) {
  const [failed, setFailed] = useState(false);
  const logoUrl = findGame(gameName)?.logoUrl;
  const box = { width: size, height: size, borderRadius: Math.round(size / 6), flex: 'none' } as const;
  if (!logoUrl || failed) {
    return (
      <span
        className="game-logo game-logo-placeholder"
        data-testid="game-logo-placeholder"
        aria-hidden="true"
        style={{
          ...box,
          display: 'inline-flex',
          alignItems: 'center',
          justifyContent: 'center',
          fontSize: size * 0.45,
          background: 'var(--bg-tertiary, rgba(127, 127, 127, 0.15))',
        }}
      >
        🎮
      </span>
    );
  }
  return (
    <img
      className="game-logo"
      src={logoUrl}
      alt=""
      loading="lazy"
      style={{ ...box, objectFit: 'cover' }}
      onError={() => setFailed(true)}
    />
  );
}
