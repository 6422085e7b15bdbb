import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from '../../core/toast';
import { channelApi } from '../api/channelApi';
import { Modal } from '../common/Modal';
import { useServerStore } from '../store/ServerStore';
import type { ChannelType } from '../types';

const TYPES: { type: ChannelType; key: string }[] = [
  { type: 'TEXT', key: 'channel.textChannel' },
  { type: 'VOICE', key: 'channel.voiceChannel' },
  { type: 'ANNOUNCEMENT', key: 'channel.announcement' },
  { type: 'BOARD', key: 'channel.boardChannel' },
];

function CategorySelect({ value, onChange }: { value: string; onChange(id: string): void }) {
  const { t } = useTranslation();
  const categories = useServerStore((s) => s.categories);
  return (
    <label className="cm-field">
      <span>{t('channel.category')}</span>
      <select value={value} onChange={(e) => onChange(e.target.value)} data-testid="channel-category">
        <option value="">{t('category.none')}</option>
        {[...categories]
          .sort((a, b) => a.position - b.position)
          .map((c) => (
            <option key={c.id} value={c.id}>
              {c.name}
            </option>
          ))}
      </select>
    </label>
  );
}

/** "Create Channel" (kind picked with buttons) and "Create Board" (with a topic). */
export function CreateChannelDialog({ board, onClose }: { board: boolean; onClose(): void }) {
  const { t } = useTranslation();
  const serverId = useServerStore((s) => s.activeServerId);
  const hasCategories = useServerStore((s) => s.categories.length > 0);
  const [type, setType] = useState<ChannelType>(board ? 'BOARD' : 'TEXT');
  const [name, setName] = useState('');
  const [topic, setTopic] = useState('');
  const [categoryId, setCategoryId] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const submit = async () => {
    if (!serverId || !name.trim()) return;
    setBusy(true);
    setError(null);
    try {
      const channel = await channelApi.create(serverId, {
        name: name.trim(),
        type: board ? 'BOARD' : type,
        ...(categoryId ? { categoryId } : {}),
        ...(board && topic.trim() ? { topic: topic.trim() } : {}),
      });
      if (useServerStore.getState().activeServerId === serverId) useServerStore.getState().addChannel(channel);
      toast.success(t('common.success'));
      setType('TEXT');
      setName('');
      setTopic('');
      onClose();
    } catch {
      setError(t('common.error'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal
      title={t(board ? 'serverMenu.createBoard' : 'channel.createChannel')}
      onClose={onClose}
      testId="create-channel-dialog"
    >
      <form
        className="cm-form"
        onSubmit={(e) => {
          e.preventDefault();
          void submit();
        }}
      >
        {!board && (
          <div className="cm-type-buttons">
            {TYPES.map((x) => (
              <button
                type="button"
                key={x.type}
                className={`cm-button${type === x.type ? ' selected' : ''}`}
                aria-pressed={type === x.type}
                onClick={() => setType(x.type)}
              >
                {t(x.key)}
              </button>
            ))}
          </div>
        )}
        <label className="cm-field">
          <span>{t('channel.channelName')}</span>
          <input
            autoFocus
            value={name}
            maxLength={100}
            placeholder={t('communities.channelNamePlaceholder')}
            onChange={(e) => setName(e.target.value)}
            data-testid="channel-name"
          />
        </label>
        {board && (
          <label className="cm-field">
            <span>{t('communities.boardTopic')}</span>
            <textarea
              value={topic}
              maxLength={500}
              rows={2}
              placeholder={t('communities.boardTopicPlaceholder')}
              onChange={(e) => setTopic(e.target.value)}
            />
          </label>
        )}
        {(!board || hasCategories) && <CategorySelect value={categoryId} onChange={setCategoryId} />}
        {error && (
          <p className="cm-error" role="alert">
            {error}
          </p>
        )}
        <div className="cm-actions">
          <button type="button" className="cm-button" onClick={onClose}>
            {t('common.cancel')}
          </button>
          <button
            type="submit"
            className="cm-button primary"
            disabled={busy || !name.trim()}
            data-testid="channel-create"
          >
            {t('common.create')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
