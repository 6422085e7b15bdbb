import { shellSlots } from '../slots';
import { playScreenShareSound } from '../../core/sound';
import { t } from '../../core/i18n';
import { toast } from '../../core/toast';

/** Someone else in the own voice room started sharing while the own user is not the active speaker. */
export function announceScreenShare(name: string): void {
  playScreenShareSound();
  toast.info(t('bottomBar.screenShareStarted', { name }));
}

export function BottomBar() {
  const { UserPanel, Composer, VoiceControls } = shellSlots();
  return (
    <footer className="bottom-bar" data-testid="bottom-bar">
      <div className="bottom-bar-section bottom-bar-user">
        <UserPanel />
      </div>
      <span className="bottom-bar-divider" />
      <div className="bottom-bar-section bottom-bar-middle">
        <Composer />
      </div>
      <span className="bottom-bar-divider" />
      <div className="bottom-bar-section bottom-bar-voice">
        <VoiceControls />
      </div>
    </footer>
  );
}
