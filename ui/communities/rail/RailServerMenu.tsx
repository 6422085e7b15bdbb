import { useEffect, useState } from 'react';
import { t } from '../../core/i18n';
import { useSettingsStore } from '../../core/settings';
import { toast } from '../../core/toast';
import { deleteServer, isOwner, leaveServer } from '../actions/serverActions';
import { copyText } from '../common/clipboard';
import { ContextMenu, type MenuPosition } from '../common/ContextMenu';
import { showCommunityDialog } from '../dialogs/dialogStore';
import { serverMenu } from '../model/menus';
import { openServerSettings } from '../settings/openServerSettings';
import { useServerStore } from '../store/ServerStore';

/**
 * The right-click menu of a server in the rail. The shell draws the rail; its server buttons carry
 * `data-server-id`, which is all this menu needs to know which server was meant.
 */
export function RailServerMenu() {
  const [open, setOpen] = useState<{ serverId: string; at: MenuPosition } | null>(null);
  const server = useServerStore((s) => s.servers.find((x) => x.id === open?.serverId));
  const favorites = useSettingsStore((s) => s.favoriteServerIds);

  useEffect(() => {
    const onContextMenu = (e: MouseEvent) => {
      const el = (e.target as Element | null)?.closest?.<HTMLElement>('[data-server-id]');
      if (!el?.dataset.serverId) return;
      e.preventDefault();
      setOpen({ serverId: el.dataset.serverId, at: { x: e.clientX, y: e.clientY } });
    };
    document.addEventListener('contextmenu', onContextMenu);
    return () => document.removeEventListener('contextmenu', onContextMenu);
  }, []);

  if (!open || !server) return null;
  const entries = serverMenu({
    isFavorite: favorites.includes(server.id),
    hasInviteCode: !!server.inviteCode,
    isOwner: isOwner(server),
    canOpenSettings: true,
  });
  return (
    <ContextMenu
      entries={entries}
      at={open.at}
      onClose={() => setOpen(null)}
      testId="server-menu"
      onPick={(id) => {
        switch (id) {
          case 'toggleFavorite':
            useSettingsStore.getState().toggleFavoriteServer(server.id);
            break;
          case 'copyInviteCode':
            if (server.inviteCode)
              void copyText(server.inviteCode).then(() => toast.success(t('contextMenu.inviteCodeCopied')));
            break;
          case 'createInvite':
            showCommunityDialog({ kind: 'invite', serverId: server.id });
            break;
          case 'serverSettings':
            openServerSettings(server.id);
            break;
          case 'leaveServer':
            void leaveServer(server);
            break;
          case 'deleteServer':
            void deleteServer(server);
            break;
        }
      }}
    />
  );
}
