import { useState } from 'react';
import type { TeamGame } from './types';

const SIZES = { small: 32, large: 72 } as const;

/** A Find Team game's logo; its emoji when the image cannot be loaded. The large form glows in the game colour. */
export function TeamGameLogo({ game, size = 'small' }: { game: TeamGame; size?: keyof typeof SIZES }) {
  const [failed, setFailed] = useState(false);
  const px = SIZES[size];
  const style = {
    width: px,
    height: px,
    borderRadius: Math.round(px / 5),
    flex: 'none',
    ...(size === 'large' ? { boxShadow: `0 0 40px ${game.color}30` } : {}),
  } as const;
  if (failed) {
    return (
      <span
        className="team-game-logo team-game-logo-emoji"
        role="img"
        aria-label={game.name}
        style={{ ...style, display: 'inline-flex', alignItems: 'center', justifyContent: 'center', fontSize: px * 0.6 }}
      >
        {game.emoji}
      </span>
    );
  }
  return (
    <img
      className="team-game-logo"
      src={game.logoUrl}
      alt={game.name}
      style={{ ...style, objectFit: 'cover' }}
      onError={() => setFailed(true)}
    />
  );
}
