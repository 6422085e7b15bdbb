import { ChannelSettingsPage } from './channelSettings/ChannelSettingsPage';
import './common/common.css';
import { CategoryDialog } from './dialogs/CategoryDialog';
import { CreateChannelDialog } from './dialogs/CreateChannelDialog';
import { CreateJoinDialog } from './dialogs/CreateJoinDialog';
import { useCommunityDialogs } from './dialogs/dialogStore';
import { InviteDialog } from './dialogs/InviteDialog';
import { RailServerMenu } from './rail/RailServerMenu';
import { CategoryPermissionsDialog } from './roles/CategoryPermissions';
import { ServerSettingsPage } from './settings/ServerSettingsPage';

/** The communities dialogs and pages over the main layout, and the rail's server menu. */
export function CommunityOverlays() {
  const open = useCommunityDialogs((s) => s.open);
  const close = useCommunityDialogs((s) => s.close);
  return (
    <>
      <RailServerMenu />
      {open?.kind === 'createJoin' && <CreateJoinDialog onClose={close} />}
      {open?.kind === 'invite' && <InviteDialog serverId={open.serverId} onClose={close} />}
      {open?.kind === 'createChannel' && <CreateChannelDialog board={false} onClose={close} />}
      {open?.kind === 'createBoard' && <CreateChannelDialog board onClose={close} />}
      {open?.kind === 'category' && <CategoryDialog categoryId={open.categoryId} onClose={close} />}
      {open?.kind === 'channelSettings' && <ChannelSettingsPage channelId={open.channelId} onClose={close} />}
      {open?.kind === 'categoryPermissions' && (
        <CategoryPermissionsDialog categoryId={open.categoryId} onClose={close} />
      )}
      {open?.kind === 'serverSettings' && <ServerSettingsPage serverId={open.serverId} onClose={close} />}
    </>
  );
}
