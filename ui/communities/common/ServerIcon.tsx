import { resolveMediaUrl } from './media';

/** A server's icon, or the first letter of its name. */
export function ServerIcon({ name, iconUrl, size }: { name: string; iconUrl?: string | null; size: number }) {
  const url = resolveMediaUrl(iconUrl);
  const style = { width: size, height: size, fontSize: size * 0.42 };
  if (url) return <img className="cm-server-icon" src={url} alt="" style={style} draggable={false} />;
  return (
    <span className="cm-server-icon cm-server-letter" style={style} aria-hidden="true">
      {Array.from(name.trim())[0]?.toUpperCase() ?? '?'}
    </span>
  );
}
