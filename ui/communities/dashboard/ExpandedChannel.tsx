import { useTranslation } from 'react-i18next';
import { CmIcon } from '../common/icons';
import { useServerStore } from '../store/ServerStore';
import type { Channel } from '../types';
import { previewOf, useCardMessages } from './cardMessages';
import { CHANNEL_TYPE_ICON } from './channelIcons';

const NONE: never[] = [];

/** A channel opened full size from the dashboard; the messaging subsystem's channel view replaces it. */
export function ExpandedChannel({ channel }: { channel: Channel }) {
  const { t } = useTranslation();
  const messages = useCardMessages((s) => s.pages[channel.id]?.messages) ?? NONE;
  const close = () => {
    const s = useServerStore.getState();
    s.setExpandedChatMode(false);
    s.setActiveChannel(null);
  };
  return (
    <section className="cm-expanded" data-testid="expanded-channel">
      <header className="cm-dash-head">
        <button className="cm-icon-button" aria-label={t('common.back')} onClick={close}>
          <CmIcon name="back" />
        </button>
        <h1 className="cm-dash-title">
          {channel.icon || <CmIcon name={CHANNEL_TYPE_ICON[channel.type]} />} {channel.name}
          {channel.topic && <span className="cm-dash-topic">{` | ${channel.topic}`}</span>}
        </h1>
      </header>
      <div className="cm-expanded-body">
        {messages.length === 0 ? (
          <p className="cm-muted">{t('chat.noMessages')}</p>
        ) : (
          messages.map(previewOf).map((m, i) => (
            <div className="cm-card-line" key={i}>
              <strong>{m.author}</strong> <span>{m.text}</span>
            </div>
          ))
        )}
      </div>
    </section>
  );
}
