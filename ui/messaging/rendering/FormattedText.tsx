import { memo, useMemo, useState, type MouseEvent } from 'react';
import { Emoji } from '../emoji/Emoji';
import { formatMessage, type InlineToken, type Segment } from './format';
import { openExternal, openableUrl } from './links';

const EMOJI_PX = 20;

function Spoiler({ text }: { text: string }) {
  const [shown, setShown] = useState(false);
  return (
    <span
      className={`msg-spoiler${shown ? ' msg-spoiler-shown' : ''}`}
      role="button"
      tabIndex={0}
      aria-pressed={shown}
      data-testid="spoiler"
      onClick={() => setShown((v) => !v)}
      onKeyDown={(e) => {
        if (e.key === 'Enter' || e.key === ' ') {
          e.preventDefault();
          setShown((v) => !v);
        }
      }}
    >
      {text}
    </span>
  );
}

function Link({ text }: { text: string }) {
  const href = openableUrl(text);
  if (!href) return <>{text}</>;
  const open = (e: MouseEvent) => {
    e.preventDefault();
    openExternal(href);
  };
  return (
    <a className="msg-link" href={href} target="_blank" rel="noopener noreferrer" onClick={open}>
      {text}
    </a>
  );
}

function Inline({ token }: { token: InlineToken }) {
  switch (token.kind) {
    case 'url':
      return <Link text={token.text} />;
    case 'mentionAll':
      return <span className="msg-mention msg-mention-all">{token.text}</span>;
    case 'mention':
      return <span className="msg-mention">{token.text}</span>;
    case 'emoji':
      return <Emoji emoji={token.text} size={EMOJI_PX} />;
    default:
      return <>{token.text}</>;
  }
}

function SegmentView({ segment }: { segment: Segment }) {
  switch (segment.kind) {
    case 'plain':
      return (
        <>
          {segment.tokens.map((token, i) => (
            <Inline key={i} token={token} />
          ))}
        </>
      );
    case 'codeBlock':
      return (
        <pre className="msg-code-block">
          <code>{segment.text}</code>
        </pre>
      );
    case 'code':
      return <code className="msg-code">{segment.text}</code>;
    case 'bold':
      return <strong>{segment.text}</strong>;
    case 'italic':
      return <em>{segment.text}</em>;
    case 'strike':
      return <s>{segment.text}</s>;
    case 'spoiler':
      return <Spoiler text={segment.text} />;
  }
}

/** Message text with its formatting, links, mentions and emoji images, built as elements only. */
export const FormattedText = memo(function FormattedText({ text }: { text: string }) {
  const segments = useMemo(() => formatMessage(text), [text]);
  return (
    <>
      {segments.map((segment, i) => (
        <SegmentView key={i} segment={segment} />
      ))}
    </>
  );
});
