import { INVITE_EXPIRIES, type InviteExpiry } from '@kavrim/contract';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from '../../core/toast';
import { serverApi } from '../api/serverApi';
import { copyText } from '../common/clipboard';
import { inviteLinkHost } from '../common/media';
import { Modal } from '../common/Modal';
import { inviteLink } from '../model/inviteCode';
import { communityPeers, type FriendSummary } from '../peers';
import { useServerStore } from '../store/ServerStore';

const MAX_USES = [0, 1, 5, 10, 25, 50];
const EXPIRY_KEYS: Record<InviteExpiry, string> = {
  '1h': 'invite.expires1h',
  '24h': 'invite.expires24h',
  '7d': 'invite.expires7d',
  never: 'invite.expiresNever',
};
const COPIED_MS = 2000;

function FriendsSection({
  serverName,
  memberIds,
  linkFor,
}: {
  serverName: string;
  memberIds: Set<string>;
  linkFor(): Promise<string>;
}) {
  const { t } = useTranslation();
  const peers = communityPeers();
  const friends = peers.useFriends?.() ?? [];
  const [search, setSearch] = useState('');
  const needle = search.toLowerCase();
  const shown = friends.filter(
    (f) => f.username.toLowerCase().includes(needle) || (f.displayName ?? '').toLowerCase().includes(needle),
  );
  const send = async (friend: FriendSummary) => {
    try {
      const link = await linkFor();
      await peers.messageUser?.(friend.id, `${t('invite.dmMessage', { server: serverName })}\n${link}`);
      toast.success(t('invite.inviteSent', { name: friend.displayName || friend.username }));
    } catch {
      toast.error(t('invite.inviteFailed'));
    }
  };
  return (
    <section className="cm-section">
      <h3>{t('invite.friendsSection')}</h3>
      <input
        className="cm-input"
        placeholder={t('invite.searchFriends')}
        value={search}
        onChange={(e) => setSearch(e.target.value)}
      />
      {shown.length === 0 && <p className="cm-muted">{t('invite.noFriends')}</p>}
      <ul className="cm-friend-list">
        {shown.map((f) => (
          <li key={f.id}>
            <span>{f.displayName || f.username}</span>
            {memberIds.has(f.id) ? (
              <span className="cm-muted">{t('invite.alreadyMember')}</span>
            ) : (
              <button className="cm-button small" onClick={() => void send(f)}>
                {t('invite.sendInvite')}
              </button>
            )}
          </li>
        ))}
      </ul>
    </section>
  );
}

/** "Invite to {{server}}": friends (when the friends subsystem is present) and a link with its terms. */
export function InviteDialog({ serverId, onClose }: { serverId: string; onClose(): void }) {
  const { t } = useTranslation();
  const server = useServerStore((s) => s.servers.find((x) => x.id === serverId));
  const members = useServerStore((s) => (s.activeServerId === serverId ? s.members : (s.membersCache[serverId] ?? [])));
  const [expiresIn, setExpiresIn] = useState<InviteExpiry>('24h');
  const [maxUses, setMaxUses] = useState(0);
  const [link, setLink] = useState<string | null>(null);
  const [copied, setCopied] = useState(false);
  const copiedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(copiedTimer.current), []);

  if (!server) return null;
  const memberIds = new Set(members.flatMap((m) => [m.userId, m.user?.id].filter((x): x is string => !!x)));

  const createLink = async () => {
    try {
      const invite = await serverApi.createInvite(serverId, { expiresIn, ...(maxUses > 0 ? { maxUses } : {}) });
      setLink(inviteLink(inviteLinkHost(), invite.code));
    } catch {
      toast.error(t('invite.createFailed'));
    }
  };
  const linkForFriend = async () => {
    if (link) return link;
    const invite = await serverApi.createInvite(serverId, { expiresIn: '24h' });
    return inviteLink(inviteLinkHost(), invite.code);
  };
  const copy = async () => {
    if (!link) return;
    await copyText(link);
    toast.success(t('invite.linkCopied'));
    setCopied(true);
    clearTimeout(copiedTimer.current);
    copiedTimer.current = setTimeout(() => setCopied(false), COPIED_MS);
  };

  return (
    <Modal title={t('invite.title', { server: server.name })} onClose={onClose} testId="invite-dialog">
      {communityPeers().useFriends && (
        <FriendsSection serverName={server.name} memberIds={memberIds} linkFor={linkForFriend} />
      )}
      <section className="cm-section">
        <h3>{t('invite.orCreateLink')}</h3>
        <div className="cm-row">
          <label className="cm-field">
            <span>{t('invite.expireAfter')}</span>
            <select
              value={expiresIn}
              onChange={(e) => setExpiresIn(e.target.value as InviteExpiry)}
              data-testid="invite-expiry"
            >
              {INVITE_EXPIRIES.map((e) => (
                <option key={e} value={e}>
                  {t(EXPIRY_KEYS[e])}
                </option>
              ))}
            </select>
          </label>
          <label className="cm-field">
            <span>{t('invite.maxUses')}</span>
            <select value={maxUses} onChange={(e) => setMaxUses(Number(e.target.value))} data-testid="invite-max-uses">
              {MAX_USES.map((n) => (
                <option key={n} value={n}>
                  {n === 0 ? t('invite.unlimited') : n}
                </option>
              ))}
            </select>
          </label>
        </div>
        <button className="cm-button primary" onClick={() => void createLink()} data-testid="invite-create">
          {t('invite.createLink')}
        </button>
        {link && (
          <div className="cm-row cm-link-row">
            <input
              className="cm-input"
              readOnly
              value={link}
              aria-label={t('communities.inviteLink')}
              data-testid="invite-link"
            />
            <button className="cm-button" onClick={() => void copy()} data-testid="invite-copy">
              {t(copied ? 'invite.copied' : 'invite.copy')}
            </button>
          </div>
        )}
      </section>
    </Modal>
  );
}
