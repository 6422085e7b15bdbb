import type { BoardPost } from '@kavrim/contract';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { resolveMediaUrl } from '../../communities';
import { toggleChecklistItem, voteInPoll } from '../store/boardActions';
import { checklistItems, checklistSummary, imageUrls, isWebLink, linkLabel, pollBars } from '../model/postContent';

interface BodyProps {
  post: BoardPost;
  serverId: string;
  /** On a dashboard card: text clamped to three lines, four checklist items, the first image. */
  compact: boolean;
}

function Poll({ post, serverId }: BodyProps) {
  const { t } = useTranslation();
  const { bars, total } = pollBars(post);
  return (
    <div className="bd-poll">
      {bars.map((bar, i) => (
        <button
          key={i}
          className={`bd-poll-option${bar.mine ? ' mine' : ''}`}
          data-testid="poll-option"
          onClick={() => void voteInPoll(serverId, post, i)}
        >
          <span className="bd-poll-fill" style={{ width: `${bar.percent}%` }} />
          <span className="bd-poll-text">{bar.text}</span>
          <span className="bd-poll-percent">{`${bar.percent}%`}</span>
        </button>
      ))}
      <p className="bd-muted" data-testid="poll-total">
        {t('board.votes', { count: total })}
      </p>
    </div>
  );
}

function Checklist({ post, serverId, compact }: BodyProps) {
  const { t } = useTranslation();
  const items = checklistItems(post.content);
  if (!items) return <p className="bd-text">{post.content}</p>;
  const summary = checklistSummary(items, compact ? 4 : items.length);
  return (
    <div className="bd-checklist">
      <div className="bd-progress">
        <span style={{ width: `${summary.total ? (summary.done / summary.total) * 100 : 0}%` }} />
      </div>
      <p className="bd-muted">{`${summary.done}/${summary.total}`}</p>
      {summary.shown.map((item, i) => (
        <label key={i} className={`bd-check${item.checked ? ' done' : ''}`}>
          <input type="checkbox" checked={item.checked} onChange={() => void toggleChecklistItem(serverId, post, i)} />
          <span>{item.text}</span>
        </label>
      ))}
      {summary.more > 0 && <p className="bd-muted">{t('board.more', { count: summary.more })}</p>}
    </div>
  );
}

function Image({ url }: { url: string }) {
  const [raw, setRaw] = useState(false);
  const src = raw ? url : (resolveMediaUrl(url) ?? url);
  // When the resolved address fails, the raw one is tried once.
  return <img className="bd-image" src={src} alt="" onError={() => !raw && setRaw(true)} />;
}

function Images({ post, compact }: BodyProps) {
  const urls = imageUrls(post.content);
  if (urls.length === 0) return null;
  if (compact) {
    return (
      <div className="bd-images">
        <Image url={urls[0]!} />
        {urls.length > 1 && <span className="bd-more-images">{`+${urls.length - 1}`}</span>}
      </div>
    );
  }
  return (
    <div className="bd-gallery">
      {urls.map((url, i) => (
        <Image key={i} url={url} />
      ))}
    </div>
  );
}

function Link({ post }: BodyProps) {
  const label = linkLabel(post.content);
  if (!isWebLink(post.content)) return <p className="bd-text">{label}</p>;
  return (
    <a className="bd-link" href={post.content} target="_blank" rel="noreferrer noopener">
      {label}
    </a>
  );
}

/** A post's content by its kind. */
export function PostBody(props: BodyProps) {
  const { post, compact } = props;
  switch (post.type) {
    case 'POLL':
      return <Poll {...props} />;
    case 'CHECKLIST':
      return <Checklist {...props} />;
    case 'IMAGE':
      return <Images {...props} />;
    case 'LINK':
      return <Link {...props} />;
    case 'STICKY':
      return (
        <p className={`bd-text bd-sticky${compact ? ' clamp' : ''}`} style={{ background: post.color ?? undefined }}>
          {post.content}
        </p>
      );
    default:
      return <p className={`bd-text${compact ? ' clamp' : ''}`}>{post.content}</p>;
  }
}

/** The author's user name, "·", and the local date of creation. */
export function PostFooter({ post }: { post: BoardPost }) {
  return (
    <footer className="bd-footer bd-muted">
      {`${post.user?.username ?? ''} · ${new Date(post.createdAt).toLocaleDateString()}`}
    </footer>
  );
}
