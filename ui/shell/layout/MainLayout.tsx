import { useEffect } from 'react';
import { Outlet, useLocation } from 'react-router-dom';
import { useLayoutStore, watchNetworkStatus } from '../../core/layout';
import { useRealtimeSession } from '../../core/realtime';
import { useSettingsStore } from '../../core/settings';
import { NavRail } from '../rail/NavRail';
import { shellSlots } from '../slots';
import { BottomBar } from './BottomBar';
import { OfflineBanner } from './OfflineBanner';
import { RightPanel, rightPanelHidden } from './RightPanel';
import { matchesBinding } from './shortcuts';
import { TitleBar } from './TitleBar';
import './MainLayout.css';

/** The search shortcut toggles the search modal; Escape closes whichever modal is open. */
function useShellShortcuts() {
  useEffect(() => {
    const onKeyDown = (e: KeyboardEvent) => {
      const layout = useLayoutStore.getState();
      if (e.key === 'Escape' && layout.activeModal) {
        layout.closeModal();
        return;
      }
      const search = useSettingsStore.getState().keybindings.search;
      if (search && matchesBinding(e, search)) {
        e.preventDefault();
        if (layout.activeModal === 'search') layout.closeModal();
        else layout.openModal('search');
      }
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);
}

export function MainLayout() {
  const { pathname } = useLocation();
  const slots = shellSlots();
  const { viewingConnectedVoiceRoom } = slots.useSelection();
  useShellShortcuts();
  useRealtimeSession();
  useEffect(() => watchNetworkStatus(), []);

  return (
    <div className="main-layout" data-testid="main-layout">
      <TitleBar />
      <OfflineBanner />
      <div className="main-body">
        <div className="theme-backdrop" aria-hidden="true">
          <slots.ThemeBackdrop />
        </div>
        <NavRail />
        <main className="content-column">
          <slots.VoiceBar />
          {!viewingConnectedVoiceRoom && (
            <div className="content-screen">
              <Outlet />
            </div>
          )}
        </main>
        {!rightPanelHidden(pathname) && <RightPanel />}
      </div>
      <BottomBar />
      <slots.MainLayoutServices />
      <slots.GlobalOverlays />
    </div>
  );
}
