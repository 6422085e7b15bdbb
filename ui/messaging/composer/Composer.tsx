import { useEffect, useRef, useState, type ClipboardEvent, type DragEvent, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useChannelPermissionDenied } from '../../communities';
import { Emoji } from '../emoji/Emoji';
import { PickerPanel } from '../pickers/PickerPanel';
import { targetKeyOf, useChatTargetStore } from '../store/ChatTargetStore';
import { useMessageStore } from '../store/MessageStore';
import { browserCodec, shrinkImage } from './shrinkImage';
import { ApiRequestError, errorMessageOf } from '../../core/api';
import { OutboxLines } from './OutboxLines';
import { outbox, type Delivery } from './outbox';
import type { PendingFile } from './sendPending';
import '../messaging.css';

export const ACCEPTED_TYPES = [
  'image/jpeg',
  'image/png',
  'image/gif',
  'image/webp',
  'application/pdf',
  'text/plain',
  'audio/mpeg',
  'audio/ogg',
  'video/mp4',
  'video/webm',
];
const MAX_FIELD_PX = 72;
const FOCUS_TRIES = 21;

/** A request that got no answer and did not time out was refused before the service saw it. */
function neverReachedService(err: unknown): boolean {
  return err instanceof ApiRequestError && err.status === undefined && !err.timedOut;
}

let serial = 0;
function pendingOf(file: File): PendingFile {
  serial += 1;
  return {
    key: `${serial}-${file.name}`,
    file,
    ...(file.type.startsWith('image/') ? { preview: URL.createObjectURL(file) } : {}),
  };
}

function shortName(name: string): string {
  return name.length > 12 ? `${name.slice(0, 12)}…` : name;
}

/** The composer of the bottom bar: writes into the chat target the open view sets. */
export function Composer() {
  const { t } = useTranslation();
  const target = useChatTargetStore((s) => s.target);
  const replyTo = useChatTargetStore((s) => s.replyTo);
  const cooldown = useMessageStore((s) => s.slowModeCooldown);
  const [text, setText] = useState('');
  const [files, setFiles] = useState<PendingFile[]>([]);
  const [pickerOpen, setPickerOpen] = useState(false);
  const field = useRef<HTMLTextAreaElement>(null);
  const emojiButton = useRef<HTMLButtonElement>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  // A channel whose switches say no: the service would refuse, so the field says why instead.
  const mayNotSend = useChannelPermissionDenied(target?.channelId, 'send_messages');
  const disabled = cooldown > 0 || mayNotSend;

  // A new target (or placeholder) takes the keyboard focus as soon as the field exists.
  useEffect(() => {
    if (!target) return;
    let tries = 0;
    let frame = 0;
    const tryFocus = () => {
      if (field.current) field.current.focus();
      else if (++tries < FOCUS_TRIES) frame = requestAnimationFrame(tryFocus);
    };
    frame = requestAnimationFrame(tryFocus);
    return () => cancelAnimationFrame(frame);
  }, [target, target?.placeholder]);

  useEffect(() => () => files.forEach((f) => f.preview && URL.revokeObjectURL(f.preview)), []); // eslint-disable-line react-hooks/exhaustive-deps

  const grow = () => {
    const el = field.current;
    if (!el) return;
    el.style.height = 'auto';
    el.style.height = `${Math.min(el.scrollHeight, MAX_FIELD_PX)}px`;
  };

  if (!target) return null;
  if (mayNotSend) {
    return (
      <div className="composer composer-denied" data-testid="composer-denied">
        {t('outbox.noSendPermission')}
      </div>
    );
  }

  const canSend = !disabled && (text.trim().length > 0 || files.length > 0);
  const addFiles = (list: FileList | File[] | null) => {
    if (!list || list.length === 0) return;
    setFiles((prev) => [...prev, ...Array.from(list).map(pendingOf)]);
  };
  const removeFile = (key: string) =>
    setFiles((prev) => {
      const gone = prev.find((f) => f.key === key);
      if (gone?.preview) URL.revokeObjectURL(gone.preview);
      return prev.filter((f) => f.key !== key);
    });

  const delivery: Delivery = {
    send: (body, attachments, replyToId) => target.onSend(body, attachments, replyToId),
    upload: (file, onProgress) => target.onUploadFile(file, onProgress),
    shrink: (file) => shrinkImage(file, browserCodec),
    describe: errorMessageOf,
    unreached: neverReachedService,
    release: (f) => f.preview && URL.revokeObjectURL(f.preview),
  };
  const targetKey = targetKeyOf(target);

  // The field empties at once; the outbox sends in submission order and keeps what fails.
  const send = () => {
    if (disabled) return;
    const trimmed = text.trim();
    if (!trimmed && files.length === 0) return;
    void outbox.submit(targetKey, delivery, { text: trimmed, files, replyToId: replyTo?.id });
    setText('');
    setFiles([]);
    if (replyTo) useChatTargetStore.getState().setReplyTo(null);
    requestAnimationFrame(() => {
      grow();
      field.current?.focus();
    });
  };
  const takeBack = (id: string) => {
    const back = outbox.takeBack(id);
    if (!back) return;
    setText((v) => (v ? `${back.text}\n${v}` : back.text));
    setFiles((prev) => [...back.files, ...prev]);
    requestAnimationFrame(() => {
      grow();
      field.current?.focus();
    });
  };

  const onKey = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (e.key === 'Enter' && !e.shiftKey) {
      e.preventDefault();
      send();
    }
  };
  const onPaste = (e: ClipboardEvent<HTMLTextAreaElement>) => {
    if (e.clipboardData.files.length > 0) {
      e.preventDefault();
      addFiles(e.clipboardData.files);
    }
  };
  const onDrop = (e: DragEvent<HTMLDivElement>) => {
    e.preventDefault();
    addFiles(e.dataTransfer.files);
  };
  const placeholder = target.placeholder ? `# ${target.placeholder}` : t('chat.messagePlaceholder');

  return (
    <div
      className="composer"
      data-drop-zone
      onDragOver={(e) => e.preventDefault()}
      onDrop={onDrop}
      data-testid="composer"
    >
      {replyTo && (
        <div className="composer-reply" data-testid="reply-bar">
          <span>
            {t('chat.replyingTo', { user: replyTo.username || t('common.unknown') })}{' '}
            <span className="composer-reply-text">{replyTo.content}</span>
          </span>
          <button
            className="composer-icon"
            aria-label={t('common.close')}
            onClick={() => useChatTargetStore.getState().setReplyTo(null)}
          >
            ×
          </button>
        </div>
      )}
      <OutboxLines targetKey={targetKey} onRetry={(id) => void outbox.retry(id)} onTakeBack={takeBack} />
      {files.length > 0 && (
        <div className="composer-files">
          {files.map((f) => (
            <span
              key={f.key}
              className={`composer-file${f.error ? ' composer-file-failed' : ''}`}
              title={f.error ? t(f.error.key, f.error.values) : f.file.name}
              data-testid="pending-file"
            >
              {f.preview && <img src={f.preview} alt="" />}
              {f.error && <Emoji emoji="⚠" size={12} />}
              {shortName(f.file.name)}
              {f.progress !== undefined && <span className="composer-progress">{f.progress}%</span>}
              <button className="composer-icon" aria-label={t('common.remove')} onClick={() => removeFile(f.key)}>
                ×
              </button>
            </span>
          ))}
        </div>
      )}
      {disabled ? (
        <div className="composer-slowmode" data-testid="slow-mode">
          <Emoji emoji="⏱" size={14} /> {t('slowMode.waitSeconds', { seconds: cooldown })}
        </div>
      ) : null}
      <div className="composer-row">
        <button
          className="composer-icon"
          aria-label={t('chat.attachFile')}
          onClick={() => fileInput.current?.click()}
          disabled={disabled}
        >
          +
        </button>
        <input
          ref={fileInput}
          type="file"
          multiple
          hidden
          accept={ACCEPTED_TYPES.join(',')}
          onChange={(e) => {
            addFiles(e.target.files);
            e.target.value = '';
          }}
          data-testid="file-input"
        />
        <textarea
          ref={field}
          className="composer-field"
          rows={1}
          value={text}
          placeholder={placeholder}
          disabled={disabled}
          onChange={(e) => {
            setText(e.target.value);
            grow();
            target.onTyping();
          }}
          onKeyDown={onKey}
          onPaste={onPaste}
          data-testid="composer-field"
        />
        <button
          ref={emojiButton}
          className={`composer-icon${pickerOpen ? ' composer-icon-active' : ''}`}
          aria-label={t('chat.emoji')}
          onClick={() => setPickerOpen((v) => !v)}
          data-testid="picker-toggle"
        >
          <Emoji emoji="🙂" size={20} />
        </button>
        <button
          className="composer-send"
          disabled={!canSend}
          onClick={send}
          aria-label={t('common.send')}
          data-testid="send-button"
        >
          ➤
        </button>
      </div>
      {pickerOpen && (
        <PickerPanel
          anchor={emojiButton}
          field={field}
          target={target}
          onClose={() => setPickerOpen(false)}
          onGif={(url) => void outbox.submit(targetKey, delivery, { text: url })}
          onEmoji={(emoji) => {
            setText((v) => v + emoji);
            requestAnimationFrame(grow);
          }}
        />
      )}
    </div>
  );
}
