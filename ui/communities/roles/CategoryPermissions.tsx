import { useTranslation } from 'react-i18next';
import { CmIcon } from '../common/icons';
import { Modal } from '../common/Modal';
import { showCommunityDialog } from '../dialogs/dialogStore';
import { useServerStore } from '../store/ServerStore';
import { OverrideEditor } from './OverrideEditor';
import { useServerPermission } from './usePermissions';

/** The category header's entry to its overrides, for holders of `manage_roles`. */
export function CategoryPermissionsButton({ categoryId }: { categoryId: string }) {
  const { t } = useTranslation();
  const allowed = useServerPermission('manage_roles');
  if (!allowed) return null;
  return (
    <button
      className="cm-icon-button"
      aria-label={t('category.permissions')}
      title={t('category.permissions')}
      onClick={() => showCommunityDialog({ kind: 'categoryPermissions', categoryId })}
      data-testid="category-permissions"
    >
      <CmIcon name="gear" size={15} />
    </button>
  );
}

/** One category's per-role overrides; they apply to its channels beneath the channels' own. */
export function CategoryPermissionsDialog({ categoryId, onClose }: { categoryId: string; onClose(): void }) {
  const { t } = useTranslation();
  const category = useServerStore((s) => s.categories.find((c) => c.id === categoryId));
  if (!category) return null;
  return (
    <Modal
      title={`${t('category.permissions')} — ${category.name}`}
      onClose={onClose}
      wide
      testId="category-permissions-dialog"
    >
      <OverrideEditor serverId={category.serverId} target="categories" targetId={category.id} />
    </Modal>
  );
}
