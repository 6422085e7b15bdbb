import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { DmChannel, Message } from '@kavrim/contract';
import { toast } from '../../core/toast';
import { Attachments, MessageText } from '../../messaging';
import { senderNameOf, startsGroup, timeLabelOf } from '../model/bubbles';
import { dmRuntime } from '../runtime';
import { DmAvatar } from './Avatar';

interface Menu {
  message: Message;
  x: number;
  y: number;
}

/**
 * Bubbles: one's own on the right, others' on the left; the text formatted as in channels, with
 * invite cards and attachments, but no link previews.
 */
export function BubbleList(props: {
  id: string;
  channel: DmChannel | undefined;
  messages: Message[];
  userId: string | null;
}) {
  const { t } = useTranslation();
  const [menu, setMenu] = useState<Menu | null>(null);

  const copy = (text: string) => {
    void navigator.clipboard?.writeText(text).then(() => toast.success(t('common.copied')));
    setMenu(null);
  };

  return (
    <ol className="dm-bubbles" onClick={() => setMenu(null)}>
      {props.messages.map((message, i) => {
        const own = message.userId === props.userId;
        const first = startsGroup(props.messages[i - 1], message);
        const name = own ? t('chat.you') : senderNameOf(message, props.channel);
        const avatar =
          message.user?.avatarUrl ?? props.channel?.members.find((m) => m.userId === message.userId)?.avatarUrl;
        return (
          <li
            key={message.id}
            className={`dm-bubble-row ${own ? 'own' : 'other'}${first ? ' first' : ''}`}
            data-testid="dm-bubble"
            onContextMenu={(e) => {
              if (message.isDeleted) return;
              e.preventDefault();
              setMenu({ message, x: e.clientX, y: e.clientY });
            }}
          >
            {first && !own && <DmAvatar url={avatar} name={name} size={28} />}
            <div className="dm-bubble">
              {first && (
                <div className="dm-bubble-meta">
                  <span className="dm-bubble-name">{name}</span>
                  <time>{timeLabelOf(message.createdAt)}</time>
                </div>
              )}
              {message.isDeleted ? (
                <em>{t('chat.messageDeleted')}</em>
              ) : (
                <div className="dm-bubble-text">
                  {message.content && <MessageText content={message.content} previews={false} />}
                  {message.attachments.length > 0 && <Attachments attachments={message.attachments} />}
                </div>
              )}
            </div>
          </li>
        );
      })}
      {menu && (
        <li className="dm-menu" style={{ left: menu.x, top: menu.y }} role="menu">
          {menu.message.content && (
            <button type="button" onClick={() => copy(menu.message.content)}>
              {t('contextMenu.copyText')}
            </button>
          )}
          <button type="button" onClick={() => copy(menu.message.id)}>
            {t('contextMenu.copyMessageId')}
          </button>
          {menu.message.userId === props.userId && (
            <>
              <hr />
              <button
                type="button"
                className="danger"
                onClick={() => {
                  dmRuntime.deleteOwn(props.id, menu.message.id);
                  setMenu(null);
                }}
              >
                {t('contextMenu.deleteMessage')}
              </button>
            </>
          )}
        </li>
      )}
    </ol>
  );
}
