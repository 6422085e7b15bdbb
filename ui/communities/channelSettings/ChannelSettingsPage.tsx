import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from '../../core/toast';
import { channelApi } from '../api/channelApi';
import { toastError } from '../common/errors';
import { useServerStore } from '../store/ServerStore';
import { CmIcon } from '../common/icons';
import { OverrideEditor } from '../roles/OverrideEditor';
import { useServerPermission } from '../roles/usePermissions';

/** A full-window page for one channel's name and topic; Escape closes it. */
export function ChannelSettingsPage({ channelId, onClose }: { channelId: string; onClose(): void }) {
  const { t } = useTranslation();
  const channel = useServerStore((s) => s.channels.find((c) => c.id === channelId));
  const [name, setName] = useState(channel?.name ?? '');
  const [topic, setTopic] = useState(channel?.topic ?? '');
  const [saving, setSaving] = useState(false);
  const manageRoles = useServerPermission('manage_roles');

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && onClose();
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose]);

  // A channel deleted while its page is open closes the page.
  useEffect(() => {
    if (!channel) onClose();
  }, [channel, onClose]);
  if (!channel) return null;

  const dirty = name !== channel.name || topic !== (channel.topic ?? '');
  const reset = () => {
    setName(channel.name);
    setTopic(channel.topic ?? '');
  };
  const save = async () => {
    setSaving(true);
    try {
      const trimmedTopic = topic.trim();
      const updated = await channelApi.update(channel.serverId, channel.id, {
        name: name.trim(),
        ...(trimmedTopic ? { topic: trimmedTopic } : {}),
      });
      useServerStore.getState().updateChannel(channel.id, updated);
      setName(updated.name);
      setTopic(updated.topic ?? '');
      toast.success(t('common.success'));
    } catch (error) {
      toastError(error);
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="cm-page" role="dialog" aria-modal="true" data-testid="channel-settings">
      <header className="cm-page-head">
        <h1>
          {t('channelSettings.title')} <span className="cm-muted">{`# ${channel.name}`}</span>
        </h1>
        <button className="cm-icon-button" aria-label={t('communities.closeSettings')} onClick={onClose}>
          <CmIcon name="close" />
        </button>
      </header>
      <section className="cm-section">
        <h2>{t('channelSettings.general')}</h2>
        <label className="cm-field">
          <span>{t('channelSettings.channelName')}</span>
          <input value={name} maxLength={100} onChange={(e) => setName(e.target.value)} data-testid="settings-name" />
        </label>
        <label className="cm-field">
          <span>{t('channelSettings.channelTopic')}</span>
          <textarea
            value={topic}
            maxLength={500}
            rows={3}
            placeholder={t('channelSettings.noTopic')}
            onChange={(e) => setTopic(e.target.value)}
            data-testid="settings-topic"
          />
        </label>
      </section>
      {manageRoles && (
        <section className="cm-section">
          <h2>{t('channelSettings.permissions')}</h2>
          <OverrideEditor serverId={channel.serverId} target="channels" targetId={channel.id} />
        </section>
      )}
      {dirty && (
        <div className="cm-unsaved" role="status">
          <span>{t('permissions.unsavedHint')}</span>
          <button className="cm-button" onClick={reset}>
            {t('permissions.reset')}
          </button>
          <button
            className="cm-button primary"
            disabled={saving || !name.trim()}
            onClick={() => void save()}
            data-testid="settings-save"
          >
            {t('permissions.save')}
          </button>
        </div>
      )}
    </div>
  );
}
