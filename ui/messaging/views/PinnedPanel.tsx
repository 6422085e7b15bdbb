import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { messagesApi } from '../api/messagesApi';
import { channelMessages } from '../runtime';
import type { Message } from '../types';

/** The channel's pinned messages, loaded each time the panel opens. */
export function PinnedPanel({ channelId }: { channelId: string }) {
  const { t, i18n } = useTranslation();
  const [pins, setPins] = useState<Message[] | null>(null);
  useEffect(() => {
    let live = true;
    messagesApi
      .pins(channelId)
      .then((list) => live && setPins(list))
      .catch(() => live && setPins([]));
    return () => {
      live = false;
    };
  }, [channelId]);
  const unpin = async (message: Message) => {
    await channelMessages.unpin(channelId, message.id);
    setPins((list) => list?.filter((m) => m.id !== message.id) ?? null);
  };
  return (
    <aside className="msg-pins" data-testid="pinned-panel">
      <h3>{t('pinning.pinnedMessages')}</h3>
      {pins === null && <div className="msg-spinner" />}
      {pins?.length === 0 && <p className="msg-muted">{t('pinning.noPinnedMessages')}</p>}
      {pins?.map((m) => (
        <div key={m.id} className="msg-pin-entry">
          <div className="msg-pin-head">
            <strong>{m.user?.displayName || m.user?.username || t('common.unknown')}</strong>
            <span className="msg-muted">{new Date(m.createdAt).toLocaleString(i18n.language)}</span>
          </div>
          <div className="msg-pin-text">
            {m.content ||
              (m.attachments.length > 0 ? `[${t('pinning.attachments', { count: m.attachments.length })}]` : '')}
          </div>
          <button className="msg-tool msg-tool-text" onClick={() => void unpin(m)}>
            {t('pinning.unpin')}
          </button>
        </div>
      ))}
    </aside>
  );
}
