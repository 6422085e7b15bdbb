import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { dialogs } from '../../core/dialog';
import { t as translate } from '../../core/i18n';
import { toast } from '../../core/toast';
import { channelApi } from '../api/channelApi';
import { ContextMenu, type MenuPosition } from '../common/ContextMenu';
import { toastError } from '../common/errors';
import { showCommunityDialog } from '../dialogs/dialogStore';
import { visibleEntries } from '../model/menus';
import { communityPeers } from '../peers';
import { useServerStore } from '../store/ServerStore';
import type { Channel } from '../types';
import { CARD_COLORS, CARD_ICONS } from './channelIcons';
import { useLayoutEditing } from './layoutEditing';

type CardMenuId = 'editChannel' | 'cardColor' | 'textColor' | 'changeIcon' | 'editPost' | 'deleteChannel';
type Panel = 'cardColor' | 'textColor' | 'changeIcon' | null;

const store = () => useServerStore.getState();

/** A colour is drawn at once; outside layout editing it is also sent, and stays drawn if that fails. */
async function setColour(channel: Channel, field: 'cardColor' | 'textColor', value: string | null) {
  store().updateChannel(channel.id, { [field]: value });
  if (useLayoutEditing.getState().editing) return;
  try {
    await channelApi.update(channel.serverId, channel.id, { [field]: value });
  } catch (error) {
    toastError(error);
  }
}

async function setIcon(channel: Channel, icon: string | null) {
  try {
    const updated = await channelApi.update(channel.serverId, channel.id, { icon });
    store().updateChannel(channel.id, updated);
    toast.success(translate('common.success'));
  } catch (error) {
    toastError(error);
  }
}

export async function deleteChannel(channel: Channel): Promise<void> {
  const ok = await dialogs.confirm(
    translate('server.deleteChannel'),
    translate('server.confirmDeleteChannel', { name: channel.name }),
  );
  if (!ok) return;
  try {
    await channelApi.remove(channel.serverId, channel.id);
    store().removeChannel(channel.id);
  } catch (error) {
    toastError(error);
  }
}

/** The owner's right-click menu of a card. */
export function CardMenu({ channel, at, onClose }: { channel: Channel; at: MenuPosition; onClose(): void }) {
  const { t } = useTranslation();
  const [panel, setPanel] = useState<Panel>(null);
  const entries = visibleEntries<CardMenuId>([
    { kind: 'item', id: 'editChannel', labelKey: 'server.editChannel' },
    { kind: 'item', id: 'cardColor', labelKey: 'server.cardColor' },
    { kind: 'item', id: 'textColor', labelKey: 'server.textColor' },
    { kind: 'item', id: 'changeIcon', labelKey: 'server.changeIcon' },
    {
      kind: 'item',
      id: 'editPost',
      labelKey: 'server.editPost',
      hidden: channel.type !== 'BOARD' || !communityPeers().editBoardPost,
    },
    { kind: 'separator' },
    { kind: 'item', id: 'deleteChannel', labelKey: 'server.deleteChannel', danger: true },
  ]);

  const palette = (field: 'cardColor' | 'textColor') => (
    <div className="cm-palette" data-testid={`palette-${field}`}>
      {CARD_COLORS.map((c) => (
        <button
          key={c}
          className="cm-swatch"
          style={{ background: c }}
          aria-label={c}
          onClick={() => {
            void setColour(channel, field, c);
            onClose();
          }}
        />
      ))}
      <button
        className="cm-button small"
        onClick={() => {
          void setColour(channel, field, null);
          onClose();
        }}
      >
        {t('communities.resetColor')}
      </button>
    </div>
  );

  return (
    <ContextMenu
      entries={entries}
      at={at}
      onClose={onClose}
      testId="card-menu"
      onPick={(id) => {
        if (id === 'editChannel') showCommunityDialog({ kind: 'channelSettings', channelId: channel.id });
        else if (id === 'deleteChannel') void deleteChannel(channel);
        else if (id === 'editPost') communityPeers().editBoardPost?.(channel);
        else {
          setPanel(panel === id ? null : id);
          return true;
        }
      }}
      renderExtra={(id) => {
        if (id !== panel) return null;
        if (id === 'changeIcon')
          return (
            <div className="cm-icon-panel">
              <div className="cm-muted">{t('server.selectIcon')}</div>
              <div className="cm-emoji-grid">
                {CARD_ICONS.map((e) => (
                  <button
                    key={e}
                    onClick={() => {
                      void setIcon(channel, e);
                      onClose();
                    }}
                  >
                    {e}
                  </button>
                ))}
              </div>
              {channel.icon && (
                <button
                  className="cm-button small"
                  onClick={() => {
                    void setIcon(channel, null);
                    onClose();
                  }}
                >
                  {t('server.resetIcon')}
                </button>
              )}
            </div>
          );
        return palette(id as 'cardColor' | 'textColor');
      }}
    />
  );
}
