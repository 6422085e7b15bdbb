import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from '../../core/toast';
import { inviteFailureKey } from '../actions/serverActions';
import { serverApi } from '../api/serverApi';
import { inviteLinkHost } from '../common/media';
import { Modal } from '../common/Modal';
import { ServerIcon } from '../common/ServerIcon';
import { extractInviteCode, inviteLink } from '../model/inviteCode';
import { useServerStore } from '../store/ServerStore';
import type { InviteInfo } from '../types';

type Tab = 'create' | 'join';

function CreateTab({ onDone }: { onDone(): void }) {
  const { t } = useTranslation();
  const [name, setName] = useState('');
  const [description, setDescription] = useState('');
  const [isPublic, setPublic] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const submit = async () => {
    const trimmed = name.trim();
    if (!trimmed) {
      setError(t('server.nameRequired'));
      return;
    }
    setBusy(true);
    setError(null);
    try {
      const server = await serverApi.create({
        name: trimmed,
        ...(description.trim() ? { description: description.trim() } : {}),
        isPublic,
      });
      useServerStore.getState().addServer(server);
      onDone();
    } catch {
      setError(t('common.error'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <form
      className="cm-form"
      onSubmit={(e) => {
        e.preventDefault();
        void submit();
      }}
    >
      <label className="cm-field">
        <span>{t('server.serverName')}</span>
        <input
          autoFocus
          value={name}
          maxLength={100}
          placeholder={t('communities.serverNamePlaceholder')}
          onChange={(e) => setName(e.target.value)}
          data-testid="create-server-name"
        />
      </label>
      <label className="cm-field">
        <span>{t('server.description')}</span>
        <textarea
          value={description}
          maxLength={500}
          rows={3}
          placeholder={t('server.descriptionPlaceholder')}
          onChange={(e) => setDescription(e.target.value)}
        />
      </label>
      <label className="cm-check">
        <input type="checkbox" checked={isPublic} onChange={(e) => setPublic(e.target.checked)} />
        <span>{t('server.publicServer')}</span>
      </label>
      {error && (
        <p className="cm-error" role="alert">
          {error}
        </p>
      )}
      <div className="cm-actions">
        <button type="submit" className="cm-button primary" disabled={busy} data-testid="create-server-submit">
          {t('server.createServer')}
        </button>
      </div>
    </form>
  );
}

function JoinTab({ onDone }: { onDone(): void }) {
  const { t } = useTranslation();
  const [input, setInput] = useState('');
  const [info, setInfo] = useState<InviteInfo | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const lookup = async () => {
    const code = extractInviteCode(input);
    setInfo(null);
    if (!code) {
      setError(t('invite.invalidCode'));
      return;
    }
    setBusy(true);
    setError(null);
    try {
      setInfo(await serverApi.inviteInfo(code));
    } catch (e) {
      setError(t(inviteFailureKey(e, 'lookup')));
    } finally {
      setBusy(false);
    }
  };

  const join = async () => {
    if (!info) return;
    setBusy(true);
    try {
      const server = await serverApi.joinInvite(info.code);
      useServerStore.getState().addServer(server);
      toast.success(t('invite.joined', { server: server.name }));
      onDone();
    } catch (e) {
      setError(t(inviteFailureKey(e, 'join')));
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="cm-form">
      <label className="cm-field">
        <span>{t('invite.codeOrLink')}</span>
        <div className="cm-row">
          <input
            autoFocus
            value={input}
            placeholder={inviteLink(inviteLinkHost(), 'aB3xY9k')}
            onChange={(e) => {
              setInput(e.target.value);
              setInfo(null);
              setError(null);
            }}
            onKeyDown={(e) => {
              if (e.key === 'Enter') void lookup();
            }}
            data-testid="join-code"
          />
          <button className="cm-button" onClick={() => void lookup()} disabled={busy} data-testid="join-lookup">
            {t('invite.lookup')}
          </button>
        </div>
      </label>
      {error && (
        <p className="cm-error" role="alert">
          {error}
        </p>
      )}
      {info && (
        <div className="cm-invite-card" data-testid="invite-card">
          <ServerIcon name={info.server.name} iconUrl={info.server.iconUrl} size={56} />
          <div className="cm-invite-card-text">
            <strong>{info.server.name}</strong>
            {info.server.description && <p>{info.server.description}</p>}
            <span className="cm-muted">{`${info.server.memberCount} ${t('invite.members')}`}</span>
          </div>
          <button className="cm-button primary" onClick={() => void join()} disabled={busy} data-testid="join-submit">
            {t('invite.joinServer')}
          </button>
        </div>
      )}
    </div>
  );
}

/** Opened from the rail's add button: create a server, or join one with an invite code or link. */
export function CreateJoinDialog({ onClose }: { onClose(): void }) {
  const { t } = useTranslation();
  const [tab, setTab] = useState<Tab>('create');
  const done = () => {
    setTab('create');
    onClose();
  };
  return (
    <Modal
      title={t(tab === 'create' ? 'server.createServer' : 'server.joinServer')}
      onClose={onClose}
      testId="create-join-dialog"
    >
      <div className="cm-tabs" role="tablist">
        {(['create', 'join'] as const).map((name) => (
          <button
            key={name}
            role="tab"
            aria-selected={tab === name}
            className={`cm-tab${tab === name ? ' active' : ''}`}
            onClick={() => setTab(name)}
            data-testid={`tab-${name}`}
          >
            {t(name === 'create' ? 'server.createServer' : 'server.joinServer')}
          </button>
        ))}
      </div>
      {tab === 'create' ? <CreateTab onDone={done} /> : <JoinTab onDone={done} />}
    </Modal>
  );
}
