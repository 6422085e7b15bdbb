import { create } from 'zustand';
import { t } from '../../core/i18n';
import { toast } from '../../core/toast';
import { channelApi } from '../api/channelApi';
import { toastError } from '../common/errors';
import { layoutRequest } from '../model/layoutEdit';
import { useServerStore } from '../store/ServerStore';
import type { Channel } from '../types';

interface LayoutEditState {
  editing: boolean;
  /** The server whose layout is being edited. */
  serverId: string | null;
  /** The list as it was when editing began; Cancel puts it back. */
  original: Channel[];
  saving: boolean;
  begin(): void;
  cancel(): void;
  save(): Promise<void>;
  /** Leaves editing without touching the list (the server changed). */
  abandon(): void;
}

const store = () => useServerStore.getState();

/**
 * Layout editing works on the store's own list, so every drop and resize is drawn at once; the
 * copy taken at the start is what Cancel restores. Save sends the whole list in one request.
 */
export const useLayoutEditing = create<LayoutEditState>()((set, get) => ({
  editing: false,
  serverId: null,
  original: [],
  saving: false,
  begin: () => set({ editing: true, serverId: store().activeServerId, original: store().channels }),
  cancel: () => {
    const { editing, serverId, original } = get();
    if (!editing) return;
    // The copy goes back to the server it was taken from, even when another one is active by now.
    if (serverId) store().setChannelsFor(serverId, original);
    set({ editing: false, serverId: null, original: [] });
  },
  save: async () => {
    const serverId = store().activeServerId;
    if (!serverId || get().saving) return;
    set({ saving: true });
    try {
      await channelApi.saveLayout(serverId, { channels: layoutRequest(store().channels) });
      set({ editing: false, serverId: null, original: [] });
      toast.success(t('server.layoutSaved', 'Düzen kaydedildi'));
    } catch (error) {
      toastError(error);
    } finally {
      set({ saving: false });
    }
  },
  abandon: () => {
    if (get().editing) get().cancel();
  },
}));
