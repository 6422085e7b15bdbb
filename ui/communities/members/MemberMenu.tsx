import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { t as translate } from '../../core/i18n';
import { toast } from '../../core/toast';
import { currentUserId, moderateMember } from '../actions/serverActions';
import { copyText } from '../common/clipboard';
import { ContextMenu, type MenuPosition } from '../common/ContextMenu';
import { memberMenu } from '../model/menus';
import { memberName } from '../model/memberGroups';
import { communityPeers } from '../peers';
import { canActOnMember } from '../roles/permissionRule';
import { usePermissionView } from '../roles/usePermissions';
import { useServerStore } from '../store/ServerStore';
import type { ServerMember } from '../types';

function copyInviteOf(serverId: string) {
  const code = useServerStore.getState().servers.find((s) => s.id === serverId)?.inviteCode;
  if (!code) return;
  void copyText(code).then(() => toast.success(translate('contextMenu.inviteCodeCopied')));
}

export function MemberMenu({ member, at, onClose }: { member: ServerMember; at: MenuPosition; onClose(): void }) {
  const { t } = useTranslation();
  const [submenu, setSubmenu] = useState(false);
  const activeServerId = useServerStore((s) => s.activeServerId);
  const servers = useServerStore((s) => s.servers);
  const server = servers.find((s) => s.id === activeServerId);
  const me = currentUserId();
  const peers = communityPeers();
  const view = usePermissionView();
  // Servers to invite to: the viewer's others that have a code to hand out.
  const others = servers.filter((s) => s.id !== activeServerId && s.inviteCode);
  const entries = memberMenu({
    isSelf: member.userId === me,
    relation: peers.relationOf?.(member.userId) ?? null,
    otherServerCount: others.length,
    viewerIsOwner: !!server && server.ownerId === me,
    memberIsOwner: !!server && server.ownerId === member.userId,
    canKick: canActOnMember(view, 'kick_members', member),
    canBan: canActOnMember(view, 'ban_members', member),
    canViewProfile: !!peers.viewProfile,
    canMessage: !!peers.messageUser,
  });

  return (
    <ContextMenu
      entries={entries}
      at={at}
      onClose={onClose}
      testId="member-menu"
      onPick={(id) => {
        switch (id) {
          case 'viewProfile':
            peers.viewProfile?.(member.userId);
            break;
          case 'addFriend':
            void peers.addFriend?.(member.userId);
            break;
          case 'sendMessage':
            useServerStore.getState().setActiveServer(null);
            void peers.messageUser?.(member.userId);
            break;
          case 'inviteToServer':
            setSubmenu(!submenu);
            return true;
          case 'copyUsername':
            void copyText(memberName(member)).then(() => toast.success(t('common.copied')));
            break;
          case 'removeFriend':
            void peers.removeFriend?.(member.userId);
            break;
          case 'kickMember':
          case 'banMember':
            if (activeServerId)
              void moderateMember(activeServerId, member.userId, id === 'kickMember' ? 'kick' : 'ban');
            break;
        }
      }}
      renderExtra={(id) =>
        id === 'inviteToServer' && submenu ? (
          <div className="cm-submenu">
            {others.map((s) => (
              <button
                key={s.id}
                className="cm-menu-item"
                onClick={() => {
                  copyInviteOf(s.id);
                  onClose();
                }}
              >
                {s.name}
              </button>
            ))}
          </div>
        ) : null
      }
    />
  );
}
