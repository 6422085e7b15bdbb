import { useTranslation } from 'react-i18next';
import { useShallow } from 'zustand/react/shallow';
import { outbox, useOutboxStore, type OutgoingMessage } from './outbox';

interface Props {
  targetKey: string;
  onRetry(id: string): void;
  onTakeBack(id: string): void;
}

function summary(message: OutgoingMessage): string {
  const text = message.text.length > 60 ? `${message.text.slice(0, 60)}…` : message.text;
  return text || message.files.map((f) => f.file.name).join(', ');
}

function progressOf(message: OutgoingMessage): number | null {
  const moving = message.files.filter((f) => f.progress !== undefined);
  if (moving.length === 0) return null;
  return Math.round(moving.reduce((sum, f) => sum + (f.progress ?? 0), 0) / moving.length);
}

/** The conversation's messages on their way to the service, and those that did not get there. */
export function OutboxLines({ targetKey, onRetry, onTakeBack }: Props) {
  const { t } = useTranslation();
  const messages = useOutboxStore(useShallow((s) => s.messages.filter((m) => m.targetKey === targetKey)));
  if (messages.length === 0) return null;
  return (
    <ul className="composer-outbox" data-testid="outbox">
      {messages.map((m) => {
        const progress = progressOf(m);
        const failedFiles = m.files.filter((f) => f.error);
        return (
          <li
            key={m.id}
            className={`composer-outbox-line composer-outbox-${m.state}`}
            data-testid="outbox-line"
            data-state={m.state}
          >
            <span className="composer-outbox-text">{summary(m)}</span>
            {m.state === 'failed' ? (
              <>
                <span className="composer-outbox-error" role="alert">
                  {m.error ??
                    (failedFiles.length > 0
                      ? t(failedFiles[0]!.error!.key, failedFiles[0]!.error!.values)
                      : t('outbox.notSent'))}
                </span>
                <button className="composer-outbox-action" onClick={() => onRetry(m.id)}>
                  {t('outbox.retry')}
                </button>
                <button className="composer-outbox-action" onClick={() => onTakeBack(m.id)}>
                  {t('outbox.edit')}
                </button>
                <button className="composer-outbox-action" onClick={() => outbox.discard(m.id)}>
                  {t('outbox.discard')}
                </button>
              </>
            ) : (
              <span className="composer-outbox-status">
                {progress === null ? t('outbox.sending') : t('outbox.uploading', { percent: progress })}
              </span>
            )}
          </li>
        );
      })}
    </ul>
  );
}
