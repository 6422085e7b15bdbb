import { useEffect, useState, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { hostCommands, hostWindow, isInHost, HOST_EVENTS, listenSafely } from '../../core/host';
import { useWindowModeStore } from '../../core/layout';
import { shellSlots } from '../slots';
import { Icon } from './icons';
import './TitleBar.css';

const ignore = () => undefined;

/** Asks the host for the medium window, remembering the mode the page asked for. */
function toMedium(): Promise<unknown> {
  useWindowModeStore.getState().setMode('medium');
  return hostCommands.setWindowMode('medium').catch(ignore);
}

/** Whether the host window is maximized, followed while the title bar is shown. */
function useMaximized(): [boolean, (v: boolean) => void] {
  const [maximized, setMaximized] = useState(false);
  useEffect(() => {
    if (!isInHost()) return;
    let live = true;
    hostWindow
      .isMaximized()
      .then((m) => live && setMaximized(!!m))
      .catch(ignore);
    // The tray brings the window back at the medium size.
    const stop = listenSafely(HOST_EVENTS.trayClick, () => {
      useWindowModeStore.getState().setMode('medium');
      setMaximized(false);
    });
    return () => {
      live = false;
      stop();
    };
  }, []);
  return [maximized, setMaximized];
}

function usePlatform(): string | null {
  const [platform, setPlatform] = useState<string | null>(null);
  useEffect(() => {
    if (!isInHost()) return;
    let live = true;
    hostCommands
      .getPlatform()
      .then((p) => live && setPlatform(p))
      .catch(ignore);
    return () => {
      live = false;
    };
  }, []);
  return platform;
}

export function TitleBar() {
  const { t } = useTranslation();
  const inHost = isInHost();
  const platform = usePlatform();
  const [maximized, setMaximized] = useMaximized();
  const { NotificationBell } = shellSlots();
  // Outside the host there is no window to drive; on macOS the system draws its own buttons.
  const showWindowButtons = inHost && platform !== null && platform !== 'macos';

  const toggleMaximize = async () => {
    const isMax = await hostWindow.isMaximized().catch(() => maximized);
    if (isMax) {
      await toMedium();
      setMaximized(false);
    } else {
      useWindowModeStore.getState().setMode('full');
      await hostWindow.maximize().catch(ignore);
      setMaximized(true);
    }
  };

  const onMouseDown = async (e: MouseEvent) => {
    if (!inHost || e.button !== 0 || (e.target as Element).closest('button, a, input, [data-no-drag]')) return;
    const isMax = await hostWindow.isMaximized().catch(() => maximized);
    if (isMax) {
      await toMedium();
      setMaximized(false);
    }
    await hostWindow.startDragging().catch(ignore);
  };

  return (
    <header className="title-bar" data-testid="title-bar" onMouseDown={onMouseDown} onDoubleClick={toggleMaximize}>
      <div className="title-bar-name">Kavrim</div>
      <div className="title-bar-right">
        <NotificationBell />
        {showWindowButtons && (
          <>
            <span className="title-bar-divider" />
            <button
              className="window-button"
              aria-label={t('common.minimize')}
              onClick={() => hostWindow.minimize().catch(ignore)}
            >
              <Icon name="minimize" size={16} />
            </button>
            <button
              className="window-button"
              aria-label={maximized ? t('common.restore') : t('common.maximize')}
              data-testid="window-maximize"
              onClick={toggleMaximize}
            >
              <Icon name={maximized ? 'restore' : 'maximize'} size={14} />
            </button>
            <button
              className="window-button window-button-close"
              aria-label={t('common.close')}
              onClick={() => hostWindow.hide().catch(ignore)}
            >
              <Icon name="close" size={16} />
            </button>
          </>
        )}
      </div>
    </header>
  );
}
