import { memo, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useChannelPermission } from '../../communities';
import { Emoji } from '../emoji/Emoji';
import { QUICK_REACTIONS } from '../emoji/catalogue';
import type { Message } from '../types';
import { MessageBody } from './MessageBody';
import { MessageMenu } from './MessageMenu';
import { timeLabel, type DayLabel, type Sender } from './messageLayout';

export interface MessageRowActions {
  reply(message: Message, senderName: string): void;
  edit(message: Message, text: string): void;
  remove(message: Message): void;
  react(message: Message, emoji: string): void;
  /** Pinning exists in channel views only; without it the toolbar offers no pin. */
  togglePin?(message: Message): void;
}

interface RowProps {
  message: Message;
  sender: Sender | null;
  compact: boolean;
  day: DayLabel | null;
  own: boolean;
  currentUserId: string | null;
  now: Date;
  actions: MessageRowActions;
}

function DaySeparator({ day }: { day: DayLabel }) {
  const { t } = useTranslation();
  const text = day.kind === 'today' ? t('chat.today') : day.kind === 'yesterday' ? t('chat.yesterday') : day.text;
  return (
    <div className="msg-day" role="separator">
      <span>{text}</span>
    </div>
  );
}

function Editor({ initial, onSave, onCancel }: { initial: string; onSave(text: string): void; onCancel(): void }) {
  const { t } = useTranslation();
  const [text, setText] = useState(initial);
  const onKey = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (e.key === 'Escape') {
      e.preventDefault();
      onCancel();
    } else if (e.key === 'Enter' && !e.shiftKey) {
      e.preventDefault();
      const trimmed = text.trim();
      if (trimmed && trimmed !== initial) onSave(trimmed);
    }
  };
  return (
    <div className="msg-editor">
      <textarea
        autoFocus
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={onKey}
        data-testid="message-editor"
      />
      <span className="msg-editor-hint">{t('chat.editHint')}</span>
    </div>
  );
}

/** One message: separator, avatar and name line unless compact, reply quote, body, reactions, toolbar. */
export const MessageRow = memo(function MessageRow({
  message,
  sender,
  compact,
  day,
  own,
  currentUserId,
  now,
  actions,
}: RowProps) {
  const { t } = useTranslation();
  const [editing, setEditing] = useState(false);
  // Holders of manage_messages in the channel may delete other people's messages too.
  const manages = useChannelPermission(own ? null : message.channelId, 'manage_messages');
  const [menuAt, setMenuAt] = useState<{ x: number; y: number } | null>(null);
  const name = sender?.name || t('common.unknown');
  const reactions = Object.entries(message.reactions ?? {}).filter(([, users]) => users.length > 0);
  return (
    <div className="msg-row-wrap" data-testid="message" data-message-id={message.id}>
      {day && <DaySeparator day={day} />}
      <div
        className={`msg-row${compact ? ' msg-compact' : ''}`}
        onContextMenu={(e) => {
          if (message.isDeleted) return;
          e.preventDefault();
          setMenuAt({ x: e.clientX, y: e.clientY });
        }}
      >
        <div className="msg-gutter">
          {compact ? (
            <span className="msg-hover-time">{timeLabel(message.createdAt, now)}</span>
          ) : sender?.avatarUrl ? (
            <img className="msg-avatar" src={sender.avatarUrl} alt="" />
          ) : (
            <span className="msg-avatar msg-avatar-letter">{name.slice(0, 1).toUpperCase()}</span>
          )}
        </div>
        <div className="msg-main">
          {!compact && (
            <div className="msg-head">
              <span className="msg-name" style={sender?.color ? { color: sender.color } : undefined}>
                {name}
              </span>
              <span className="msg-time">{timeLabel(message.createdAt, now)}</span>
              {message.isPinned && (
                <span className="msg-pin-mark" title={t('pinning.pinned')}>
                  <Emoji emoji="📌" size={12} />
                </span>
              )}
              {message.editedAt && <span className="msg-edited">({t('chat.messageEdited')})</span>}
            </div>
          )}
          {message.replyTo && (
            <div className="msg-reply-quote" data-testid="reply-quote">
              <span className="msg-reply-user">@{message.replyTo.user?.username}</span>{' '}
              <span>{message.replyTo.content.slice(0, 80)}</span>
            </div>
          )}
          {editing ? (
            <Editor
              initial={message.content}
              onCancel={() => setEditing(false)}
              onSave={(text) => {
                setEditing(false);
                actions.edit(message, text);
              }}
            />
          ) : (
            <MessageBody message={message} />
          )}
          {compact && message.editedAt && !editing && <span className="msg-edited">({t('chat.messageEdited')})</span>}
          {reactions.length > 0 && (
            <div className="msg-reactions">
              {reactions.map(([emoji, users]) => (
                <button
                  key={emoji}
                  className={`msg-reaction${currentUserId && users.includes(currentUserId) ? ' msg-reaction-mine' : ''}`}
                  onClick={() => actions.react(message, emoji)}
                  data-testid="reaction"
                >
                  <Emoji emoji={emoji} size={16} />
                  <span>{users.length}</span>
                </button>
              ))}
            </div>
          )}
        </div>
        <div className="msg-toolbar" role="toolbar">
          {QUICK_REACTIONS.map((emoji) => (
            <button key={emoji} className="msg-tool" onClick={() => actions.react(message, emoji)} aria-label={emoji}>
              <Emoji emoji={emoji} size={18} />
            </button>
          ))}
          <button className="msg-tool msg-tool-text" onClick={() => actions.reply(message, name)}>
            {t('contextMenu.reply')}
          </button>
          {actions.togglePin && (
            <button className="msg-tool msg-tool-text" onClick={() => actions.togglePin?.(message)}>
              {message.isPinned ? t('pinning.unpin') : t('pinning.pin')}
            </button>
          )}
          {own && (
            <button className="msg-tool msg-tool-text" onClick={() => setEditing(true)}>
              {t('common.edit')}
            </button>
          )}
          {(own || manages) && (
            <button className="msg-tool msg-tool-text msg-tool-danger" onClick={() => actions.remove(message)}>
              {t('common.delete')}
            </button>
          )}
        </div>
      </div>
      {menuAt && (
        <MessageMenu
          at={menuAt}
          own={own}
          onClose={() => setMenuAt(null)}
          actions={{
            reply: () => actions.reply(message, name),
            copyText: () => void navigator.clipboard?.writeText(message.content).catch(() => undefined),
            edit: () => setEditing(true),
            remove: () => actions.remove(message),
          }}
        />
      )}
    </div>
  );
});
