import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { resolveMediaUrl } from '../common/media';
import type { MenuPosition } from '../common/ContextMenu';
import { groupMembers, memberName, memberSubtitle, topRole, type ListedMember } from '../model/memberGroups';
import { communityPeers } from '../peers';
import { useServerStore } from '../store/ServerStore';
import type { ServerMember } from '../types';
import { MemberMenu } from './MemberMenu';
import './members.css';

function Row({
  listed,
  dim,
  onMenu,
}: {
  listed: ListedMember;
  dim: boolean;
  onMenu(m: ServerMember, at: MenuPosition): void;
}) {
  const { member } = listed;
  const name = memberName(member);
  const url = resolveMediaUrl(member.user?.avatarUrl);
  const subtitle = memberSubtitle(listed);
  const color = topRole(member.roles)?.color;
  return (
    <li
      className={`cm-member${dim ? ' dim' : ''}`}
      data-testid={`member-${member.user?.username}`}
      onClick={(e) => communityPeers().openUserCard?.(member.userId, e.currentTarget.getBoundingClientRect())}
      onContextMenu={(e) => {
        e.preventDefault();
        onMenu(member, { x: e.clientX, y: e.clientY });
      }}
    >
      <span className={`cm-member-avatar status-${(member.user?.status ?? 'OFFLINE').toLowerCase()}`}>
        {url ? <img src={url} alt="" /> : name.slice(0, 1).toUpperCase()}
      </span>
      <span className="cm-member-text">
        <span className="cm-member-name" style={color ? { color } : undefined}>
          {name}
        </span>
        {subtitle && <span className={`cm-member-sub${subtitle.italic ? ' italic' : ''}`}>{subtitle.text}</span>}
      </span>
    </li>
  );
}

/** The active server's members: Active (in voice), Online, Offline. */
export function MemberList() {
  const { t } = useTranslation();
  const members = useServerStore((s) => s.members);
  const voice = useServerStore((s) => s.voiceChannelParticipants);
  const channels = useServerStore((s) => s.channels);
  const [menu, setMenu] = useState<{ member: ServerMember; at: MenuPosition } | null>(null);
  const groups = groupMembers(members, voice, channels);
  const sections: [string, ListedMember[], boolean][] = [
    ['memberList.active', groups.active, false],
    ['memberList.online', groups.online, false],
    ['memberList.offline', groups.offline, true],
  ];
  return (
    <div className="cm-members" data-testid="member-list">
      <h2 className="cm-members-title">{`${t('memberList.title')} — ${groups.active.length + groups.online.length}`}</h2>
      {sections.map(([key, list, dim]) =>
        list.length === 0 ? null : (
          <section key={key}>
            <h3 className="cm-members-group">{`${t(key)} — ${list.length}`}</h3>
            <ul>
              {list.map((m) => (
                <Row key={m.member.id} listed={m} dim={dim} onMenu={(member, at) => setMenu({ member, at })} />
              ))}
            </ul>
          </section>
        ),
      )}
      {menu && <MemberMenu member={menu.member} at={menu.at} onClose={() => setMenu(null)} />}
    </div>
  );
}
