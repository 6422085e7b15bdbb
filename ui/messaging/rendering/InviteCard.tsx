import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router-dom';
import type { InviteInfo } from '@kavrim/contract';
import { resolveMediaUrl, useServerStore } from '../../communities';
import { renderingApi } from './renderingApi';

type CardState = { kind: 'loading' } | { kind: 'invalid' } | { kind: 'valid'; info: InviteInfo };

/** The card of an invite found in a message: the server it leads to, and join or go there. */
export function InviteCard({ code }: { code: string }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [state, setState] = useState<CardState>({ kind: 'loading' });
  const [joining, setJoining] = useState(false);
  const serverId = state.kind === 'valid' ? state.info.server.id : null;
  const isMember = useServerStore((s) => !!serverId && s.servers.some((server) => server.id === serverId));

  useEffect(() => {
    let live = true;
    renderingApi.inviteInfo(code).then(
      (info) => live && setState(info.valid === false ? { kind: 'invalid' } : { kind: 'valid', info }),
      () => live && setState({ kind: 'invalid' }),
    );
    return () => {
      live = false;
    };
  }, [code]);

  if (state.kind === 'loading') return <div className="msg-invite msg-invite-loading" data-testid="invite-card" />;
  if (state.kind === 'invalid') {
    return (
      <div className="msg-invite msg-invite-invalid" data-testid="invite-card">
        {t('invite.invalidOrExpired')}
      </div>
    );
  }

  const { server } = state.info;
  const open = (id: string) => {
    const store = useServerStore.getState();
    store.setActiveServer(id);
    store.clearServerUnread(id);
    navigate('/channels');
  };
  const join = async () => {
    setJoining(true);
    try {
      const joined = await renderingApi.joinInvite(code);
      useServerStore.getState().addServer(joined);
      open(joined.id);
    } catch {
      setState({ kind: 'invalid' });
    } finally {
      setJoining(false);
    }
  };
  const icon = resolveMediaUrl(server.iconUrl);
  return (
    <div className="msg-invite" data-testid="invite-card">
      <div className="msg-invite-banner" />
      <div className="msg-invite-body">
        {icon ? (
          <img className="msg-invite-icon" src={icon} alt="" />
        ) : (
          <span className="msg-invite-icon msg-invite-letter">{server.name.slice(0, 1).toUpperCase()}</span>
        )}
        <div className="msg-invite-info">
          <span className="msg-invite-name">{server.name}</span>
          <span className="msg-invite-count">{t('invite.memberCount', { count: server.memberCount })}</span>
          {server.description && <span className="msg-invite-description">{server.description}</span>}
        </div>
        {isMember ? (
          <button className="msg-invite-button" onClick={() => open(server.id)}>
            {t('invite.goToServer')}
          </button>
        ) : (
          <button className="msg-invite-button" disabled={joining} onClick={() => void join()}>
            {joining ? '...' : t('invite.join')}
          </button>
        )}
      </div>
    </div>
  );
}
