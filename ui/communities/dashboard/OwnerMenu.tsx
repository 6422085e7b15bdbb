import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { ContextMenu, type MenuPosition } from '../common/ContextMenu';
import { showCommunityDialog } from '../dialogs/dialogStore';
import { visibleEntries } from '../model/menus';
import { useServerPermission } from '../roles/usePermissions';
import { openServerSettings } from '../settings/openServerSettings';
import { useLayoutEditing } from './layoutEditing';
import { CmIcon } from '../common/icons';

type OwnerMenuId = 'createChannel' | 'createCategory' | 'createBoard' | 'editLayout' | 'serverSettings';

/** The management tools in the dashboard header: channels and layout with `manage_channels`, and server settings. */
export function OwnerMenu({ serverId }: { serverId: string }) {
  const { t } = useTranslation();
  const editing = useLayoutEditing((s) => s.editing);
  const [at, setAt] = useState<MenuPosition | null>(null);
  const channels = useServerPermission('manage_channels', serverId);
  const entries = visibleEntries<OwnerMenuId>([
    { kind: 'item', id: 'createChannel', labelKey: 'serverMenu.createChannel', hidden: !channels },
    { kind: 'item', id: 'createCategory', labelKey: 'category.create', hidden: !channels },
    { kind: 'item', id: 'createBoard', labelKey: 'serverMenu.createBoard', hidden: !channels },
    { kind: 'item', id: 'editLayout', labelKey: 'serverMenu.editLayout', hidden: editing || !channels },
    {
      kind: 'item',
      id: 'serverSettings',
      labelKey: 'serverMenu.serverSettings',
    },
  ]);
  return (
    <>
      <button
        className="cm-icon-button cm-owner-button"
        aria-label={t('communities.settingsMenu')}
        title={t('communities.settingsMenu')}
        data-testid="owner-menu"
        onClick={(e) => {
          const r = e.currentTarget.getBoundingClientRect();
          setAt({ x: r.left, y: r.bottom + 4 });
        }}
      >
        <CmIcon name="gear" />
      </button>
      {at && (
        <ContextMenu
          entries={entries}
          at={at}
          onClose={() => setAt(null)}
          testId="owner-menu-list"
          onPick={(id) => {
            if (id === 'createChannel') showCommunityDialog({ kind: 'createChannel' });
            else if (id === 'createCategory') showCommunityDialog({ kind: 'category', categoryId: null });
            else if (id === 'createBoard') showCommunityDialog({ kind: 'createBoard' });
            else if (id === 'editLayout') useLayoutEditing.getState().begin();
            else openServerSettings(serverId);
          }}
        />
      )}
    </>
  );
}
