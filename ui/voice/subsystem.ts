import { registerCommunityPeers, useServerStore } from '../communities';
import { defineSubsystem } from '../core/subsystem';
import { voiceApi } from './api/voiceApi';
import { voiceEvents } from './session/voiceEvents';
import { useUserVolumeStore } from './store/UserVolumeStore';
import { useVoiceStore } from './store/VoiceStore';
import { VoiceCard } from './views/VoiceCard';
import { VoiceConnection } from './views/VoiceConnection';
import { VoiceControls } from './views/VoicePill';
import { VoiceRoom } from './views/VoiceRoom';
import './voice.css';

/**
 * Voice rooms: the session and its store, the media connection, the voice cards and room view on
 * the dashboard, and the pill in the bottom bar.
 */
export const voiceSubsystem = defineSubsystem({
  name: 'voice',
  slots: { VoiceBar: VoiceConnection, VoiceControls },
  realtime: voiceEvents,
  resubscription: {
    rejoinVoice: async () => {
      const { isConnected, activeVoiceChannelId } = useVoiceStore.getState();
      if (isConnected && activeVoiceChannelId) await voiceApi.joinChannel(activeVoiceChannelId);
    },
    refreshParticipants: async (channelId) => {
      useServerStore.getState().setVoiceParticipants(channelId, await voiceApi.getParticipants(channelId));
    },
  },
  onSignedIn: () => registerCommunityPeers({ VoiceCard, VoiceRoom }),
  onSignedOut: () => useVoiceStore.getState().resetRoom(),
  testStores: { voice: useVoiceStore, userVolumes: useUserVolumeStore },
});
