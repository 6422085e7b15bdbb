import { afterEach, describe, expect, it, vi } from 'vitest';
import type { MediaParticipant, MediaRoom } from '../../core/media';
import { useVoiceStore } from '../store/VoiceStore';
import { VoiceAudioController } from './VoiceAudioController';

function fakeRoom(participants: MediaParticipant[] = []) {
  const setMicrophoneEnabled = vi.fn(() => Promise.resolve());
  const room: MediaRoom = {
    connect: () => Promise.resolve(),
    disconnect: () => Promise.resolve(),
    participants: () => participants,
    onChange: () => () => undefined,
    onDisconnected: () => () => undefined,
    setMicrophoneEnabled,
    setCameraEnabled: () => Promise.resolve(),
    setVolume: () => undefined,
    audioStreamOf: () => null,
    setOutputDevice: () => Promise.resolve(),
    setMicrophoneBitrate: () => Promise.resolve(),
  };
  return { room, setMicrophoneEnabled };
}

afterEach(() => useVoiceStore.getState().resetRoom());

describe('VoiceAudioController and the microphone', () => {
  it.each([
    // published at join, muted by now → disable; unchanged → nothing; joined muted, unmuted by now → enable
    { published: true, mutedAtStart: true, calls: [[false]] },
    { published: true, mutedAtStart: false, calls: [] },
    { published: false, mutedAtStart: true, calls: [] },
    { published: false, mutedAtStart: false, calls: [[true]] },
  ])('published $published, muted $mutedAtStart at start', ({ published, mutedAtStart, calls }) => {
    const { room, setMicrophoneEnabled } = fakeRoom();
    useVoiceStore.getState().set({ isMuted: mutedAtStart });
    const controller = new VoiceAudioController(room);
    controller.start(published);
    expect(setMicrophoneEnabled.mock.calls).toEqual(calls);
    controller.stop();
  });

  it('follows every later mute change once, and nothing after stop', () => {
    const { room, setMicrophoneEnabled } = fakeRoom();
    const controller = new VoiceAudioController(room);
    controller.start(true);
    useVoiceStore.getState().toggleMute();
    useVoiceStore.getState().set({ activeSpeakerId: null });
    useVoiceStore.getState().toggleMute();
    controller.stop();
    useVoiceStore.getState().toggleMute();
    expect(setMicrophoneEnabled.mock.calls).toEqual([[false], [true]]);
  });
});
