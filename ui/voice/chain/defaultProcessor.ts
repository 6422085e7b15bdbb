import type { MicrophoneProcessor } from '../../core/media';
import { t } from '../../core/i18n';
import { useSettingsStore } from '../../core/settings';
import { toast } from '../../core/toast';
import { microphoneProcessor } from './microphoneChain';
import { pickSuppressor } from './suppressor';

/**
 * The room's microphone processor: the chain, with neural suppression while the AI noise filter
 * setting is on (read once per connection); troubles become a warning toast.
 */
export function roomMicrophoneProcessor(): MicrophoneProcessor & { setInputGain(percent: number): void } {
  const suppress = useSettingsStore.getState().aiNoiseFilterEnabled;
  return microphoneProcessor({
    suppressor: () => (suppress ? pickSuppressor() : null),
    inputGain: () => useSettingsStore.getState().inputVolume,
    onTrouble: (trouble) => toast.warning(t(trouble === 'chainOff' ? 'voice.chainOff' : 'voice.suppressionOff')),
  });
}
