import { resolveMediaUrl } from '../../communities';

/** A round picture, or the first letter of the name without one. */
export function DmAvatar({ url, name, size = 32 }: { url: string | null | undefined; name: string; size?: number }) {
  const src = resolveMediaUrl(url);
  return (
    <span className="dm-avatar" style={{ width: size, height: size }}>
      {src ? <img src={src} alt="" /> : <span>{name.slice(0, 1).toUpperCase() || '?'}</span>}
    </span>
  );
}
