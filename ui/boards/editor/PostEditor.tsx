import { useEffect, useMemo, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import {
  BOARD_IMAGES_MAX,
  BOARD_TEXT_MAX,
  BOARD_TITLE_MAX,
  CHECKLIST_ITEMS_MAX,
  POLL_OPTIONS_MAX,
  STICKY_COLORS,
} from '@kavrim/contract';
import { errorMessageOf } from '../../core/api';
import { toast } from '../../core/toast';
import { boardApi } from '../api/boardApi';
import { KIND_ICONS, POST_KINDS } from '../model/postContent';
import { useBoardStore } from '../store/BoardStore';
import { stopCardEvents } from '../views/stopCardEvents';
import { draftOf, editorFromPost, emptyEditor, keepFirstImages, uploadImages, type EditorState } from './editorModel';
import { ListFields } from './ListFields';
import { useBoardEditor, type EditorTarget } from './useBoardEditor';

/** The post editor of one board channel, shown while it is the open target. */
export function PostEditorFor({ channelId }: { channelId: string }) {
  const target = useBoardEditor((s) => s.target);
  if (!target || target.channelId !== channelId) return null;
  return createPortal(<PostEditor key={target.post?.id ?? 'new'} target={target} />, document.body);
}

function PostEditor({ target }: { target: EditorTarget }) {
  const { t } = useTranslation();
  const [state, setState] = useState<EditorState>(() => (target.post ? editorFromPost(target.post) : emptyEditor()));
  const [choosing, setChoosing] = useState(!target.post);
  const [files, setFiles] = useState<File[]>([]);
  const [saving, setSaving] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);
  const previews = usePreviews(files);
  const close = useBoardEditor((s) => s.close);
  const set = (change: Partial<EditorState>) => setState((s) => ({ ...s, ...change }));

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && close();
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [close]);

  const save = async () => {
    const draft = draftOf(state, target.post);
    if (!draft.ok) return toast.error(t(draft.messageKey));
    setSaving(true);
    try {
      const fields = { ...draft.fields };
      if (state.type === 'IMAGE') {
        const uploaded = await uploadImages(files, (file) => boardApi.uploadImage(target.serverId, file));
        if (!uploaded.ok) return toast.error(t(uploaded.messageKey));
        fields.content = uploaded.content;
      }
      const store = useBoardStore.getState();
      if (target.post) {
        const updated = await boardApi.update(target.serverId, target.channelId, target.post.id, fields);
        store.updatePost(target.channelId, updated);
        toast.success(t('board.postUpdated'));
      } else {
        const created = await boardApi.create(target.serverId, target.channelId, { type: state.type, ...fields });
        store.addPost(target.channelId, created);
        toast.success(t('board.postCreated'));
      }
      // Closing unmounts the form, so the next opening starts afresh on the chooser.
      close();
    } catch (error) {
      toast.error(errorMessageOf(error));
    } finally {
      setSaving(false);
    }
  };

  const kindLabel = t(`board.kinds.${state.type}.label`);
  const title = choosing
    ? t('board.newPost')
    : target.post
      ? t('board.editPost')
      : `${KIND_ICONS[state.type]} ${kindLabel}`;
  return (
    <div className="bd-backdrop" {...stopCardEvents} onMouseDown={(e) => e.target === e.currentTarget && close()}>
      <div className="bd-dialog" role="dialog" aria-modal="true" aria-label={title} data-testid="board-editor">
        <header className="bd-dialog-head">
          <h2>{title}</h2>
          <button className="bd-icon-button" aria-label={t('common.close')} onClick={close}>
            ×
          </button>
        </header>
        {choosing ? (
          <div className="bd-kinds">
            {POST_KINDS.map((kind) => (
              <button
                key={kind}
                className="bd-kind"
                data-testid={`board-kind-${kind}`}
                onClick={() => {
                  set({ type: kind });
                  setChoosing(false);
                }}
              >
                <span className="bd-kind-icon">{KIND_ICONS[kind]}</span>
                <strong>{t(`board.kinds.${kind}.label`)}</strong>
                <span className="bd-muted">{t(`board.kinds.${kind}.description`)}</span>
              </button>
            ))}
          </div>
        ) : (
          <div className="bd-form">
            {!target.post && (
              <button className="bd-back" onClick={() => setChoosing(true)}>
                {`← ${t('common.back')}`}
              </button>
            )}
            <label className="bd-field">
              <span>{t('board.title')}</span>
              <input
                value={state.title}
                maxLength={BOARD_TITLE_MAX}
                placeholder={t('board.titlePlaceholder')}
                onChange={(e) => set({ title: e.target.value })}
              />
            </label>
            {(state.type === 'TEXT' || state.type === 'STICKY') && (
              <label className="bd-field">
                <span>{t('board.content')}</span>
                <textarea
                  rows={4}
                  value={state.content}
                  maxLength={BOARD_TEXT_MAX}
                  placeholder={t('board.contentPlaceholder')}
                  onChange={(e) => set({ content: e.target.value })}
                />
              </label>
            )}
            {state.type === 'STICKY' && (
              <div className="bd-field">
                <span>{t('board.color')}</span>
                <div className="bd-colors">
                  {STICKY_COLORS.map((color) => (
                    <button
                      key={color}
                      className={`bd-color${state.color === color ? ' chosen' : ''}`}
                      style={{ background: color }}
                      aria-label={color}
                      onClick={() => set({ color })}
                    />
                  ))}
                </div>
              </div>
            )}
            {state.type === 'POLL' && (
              <ListFields
                label={t('board.pollOptions')}
                values={state.options}
                min={2}
                max={POLL_OPTIONS_MAX}
                placeholder={(n) => t('board.optionPlaceholder', { n })}
                addLabel={t('board.addOption')}
                testId="poll-option-input"
                onChange={(options) => set({ options })}
              />
            )}
            {state.type === 'CHECKLIST' && (
              <ListFields
                label={t('board.checkItems')}
                values={state.items}
                min={1}
                max={CHECKLIST_ITEMS_MAX}
                placeholder={(n) => t('board.itemPlaceholder', { n })}
                addLabel={t('board.addItem')}
                testId="checklist-item-input"
                onChange={(items) => set({ items })}
              />
            )}
            {state.type === 'IMAGE' && (
              <div className="bd-field">
                <span>{t('board.images')}</span>
                <div className="bd-thumbs">
                  {previews.map((url, i) => (
                    <div key={url} className="bd-thumb">
                      <img src={url} alt="" />
                      <button
                        className="bd-icon-button"
                        aria-label={t('board.remove')}
                        onClick={() => setFiles((f) => f.filter((_, j) => j !== i))}
                      >
                        ×
                      </button>
                    </div>
                  ))}
                </div>
                {files.length < BOARD_IMAGES_MAX && (
                  <button className="bd-add" onClick={() => fileInput.current?.click()}>
                    {`${t('board.addImages')} (${files.length}/${BOARD_IMAGES_MAX})`}
                  </button>
                )}
                <input
                  ref={fileInput}
                  type="file"
                  accept="image/*"
                  multiple
                  hidden
                  onChange={(e) => {
                    const chosen = [...(e.target.files ?? [])];
                    setFiles((f) => keepFirstImages(f, chosen));
                    e.target.value = '';
                  }}
                />
              </div>
            )}
            {state.type === 'LINK' && (
              <label className="bd-field">
                <span>{t('board.url')}</span>
                <input
                  type="url"
                  value={state.content}
                  placeholder={t('board.urlPlaceholder')}
                  onChange={(e) => set({ content: e.target.value })}
                />
              </label>
            )}
            <button className="bd-primary" disabled={saving} data-testid="board-save" onClick={() => void save()}>
              {saving ? <span className="bd-spinner" /> : t(target.post ? 'board.save' : 'board.create')}
            </button>
          </div>
        )}
      </div>
    </div>
  );
}

/** Object URLs of the chosen files, released when the files change or the dialog closes. */
function usePreviews(files: File[]): string[] {
  const urls = useMemo(() => files.map((f) => URL.createObjectURL(f)), [files]);
  useEffect(() => () => urls.forEach((u) => URL.revokeObjectURL(u)), [urls]);
  return urls;
}
