import { afterEach, describe, expect, it, vi } from 'vitest';
import type { MediaParticipant, MediaRoom } from '../../core/media';
import { useVoiceStore } from '../store/VoiceStore';
import { useSettingsStore } from '../../core/settings';
import { useUserVolumeStore } from '../store/UserVolumeStore';
import { CHAIN_DELAY_MS, VoiceAudioController } from './VoiceAudioController';

function fakeRoom(participants: MediaParticipant[] = []) {
  const setMicrophoneEnabled = vi.fn(() => Promise.resolve());
  const room: MediaRoom = {
    maxVolume: 1,
    supportsCamera: true,
    processesMicrophone: false,
    connect: () => Promise.resolve(),
    disconnect: () => Promise.resolve(),
    participants: () => participants,
    onChange: () => () => undefined,
    onDisconnected: () => () => undefined,
    setMicrophoneEnabled,
    setCameraEnabled: () => Promise.resolve(),
    attachCamera: () => () => undefined,
    setVolume: () => undefined,
    audioStreamOf: () => null,
    setOutputDevice: () => Promise.resolve(),
    setInputDevice: () => Promise.resolve(),
    setInputGain: () => Promise.resolve(),
    setMicrophoneBitrate: () => Promise.resolve(),
    setMicrophoneProcessor: () => Promise.resolve(),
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

describe('VoiceAudioController and speaking', () => {
  const person = (identity: string, isLocal: boolean, isSpeaking: boolean): MediaParticipant => ({
    identity,
    name: identity,
    isLocal,
    isSpeaking,
    microphoneEnabled: true,
    sharingScreen: false,
    cameraOn: false,
  });

  it.each([
    // the own user speaking does not hide the others who speak at the same time
    { speaking: ['me', 'b', 'c'], expected: ['b', 'me', 'c'] },
    { speaking: ['c'], expected: ['c'] },
    { speaking: [], expected: [] },
  ])('$speaking speaking → $expected lit', ({ speaking, expected }) => {
    const { room } = fakeRoom(['b', 'me', 'c'].map((id) => person(id, id === 'me', speaking.includes(id))));
    const controller = new VoiceAudioController(room, () => Promise.reject(new Error('no chain')));
    controller.start(false);
    expect(useVoiceStore.getState().speakingParticipants).toEqual(expected);
    expect(useVoiceStore.getState().participants[0]).toBe('me');
    controller.stop();
  });
});

describe('VoiceAudioController and the microphone chain', () => {
  function processor() {
    return { name: 'test', start: vi.fn(), stop: vi.fn(() => Promise.resolve()), setInputGain: vi.fn() };
  }

  it('goes in once, 300 ms after the connection, follows the input volume and stops with the controller', async () => {
    vi.useFakeTimers();
    const { room } = fakeRoom();
    const setProcessor = vi.spyOn(room, 'setMicrophoneProcessor');
    const made = processor();
    const make = vi.fn(() => Promise.resolve(made));
    const controller = new VoiceAudioController(room, make);
    controller.start(true);
    await vi.advanceTimersByTimeAsync(CHAIN_DELAY_MS - 1);
    expect(make).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(setProcessor).toHaveBeenCalledExactlyOnceWith(made);
    useSettingsStore.getState().setInputVolume(150);
    expect(made.setInputGain).toHaveBeenCalledWith(150);
    // A later unmute does not put a second chain in.
    useVoiceStore.getState().toggleMute();
    useVoiceStore.getState().toggleMute();
    await vi.runAllTimersAsync();
    expect(make).toHaveBeenCalledTimes(1);
    controller.stop();
    expect(made.stop).toHaveBeenCalled();
    vi.useRealTimers();
  });

  it.each([
    ['the processor cannot be made', () => Promise.reject(new Error('no worklet')), true],
    ['joined muted: nothing before the first unmute', () => Promise.resolve(processor()), false],
  ])('%s', async (_, make, published) => {
    vi.useFakeTimers();
    const { room } = fakeRoom();
    const setProcessor = vi.spyOn(room, 'setMicrophoneProcessor');
    useVoiceStore.getState().set({ isMuted: !published });
    const controller = new VoiceAudioController(room, make);
    controller.start(published);
    await vi.runAllTimersAsync();
    expect(setProcessor).not.toHaveBeenCalled();
    controller.stop();
    vi.useRealTimers();
  });
});

describe('VoiceAudioController and the camera', () => {
  it('publishes at the capture limits, stops, and turns the button off when the camera cannot start', async () => {
    const { room } = fakeRoom();
    const setCamera = vi.spyOn(room, 'setCameraEnabled');
    useVoiceStore
      .getState()
      .set({ qualityLimits: { maxAudioBitrate: 64000, maxVideoWidth: 1280, maxVideoHeight: 720, maxVideoFps: 30 } });
    const controller = new VoiceAudioController(room);
    controller.start(true);
    useVoiceStore.getState().toggleCamera();
    useVoiceStore.getState().toggleCamera();
    expect(setCamera.mock.calls).toEqual([
      [true, { width: 1280, height: 720, fps: 30 }],
      [false, undefined],
    ]);
    setCamera.mockRejectedValueOnce(new Error('no camera'));
    useVoiceStore.getState().toggleCamera();
    await vi.waitFor(() => expect(useVoiceStore.getState().isCameraOn).toBe(false));
    controller.stop();
  });
});

describe('VoiceAudioController with a room that amplifies and processes the microphone itself', () => {
  const remote = (identity: string): MediaParticipant => ({
    identity,
    name: identity,
    isLocal: false,
    isSpeaking: false,
    microphoneEnabled: true,
    sharingScreen: false,
    cameraOn: false,
  });

  function ownChainRoom() {
    const { room } = fakeRoom([remote('b')]);
    const own: MediaRoom = { ...room, maxVolume: 2, processesMicrophone: true };
    return {
      room: own,
      setVolume: vi.spyOn(own, 'setVolume'),
      audioStreamOf: vi.spyOn(own, 'audioStreamOf'),
      setInputGain: vi.spyOn(own, 'setInputGain'),
      setInputDevice: vi.spyOn(own, 'setInputDevice'),
      setProcessor: vi.spyOn(own, 'setMicrophoneProcessor'),
    };
  }

  afterEach(() => {
    useUserVolumeStore.getState().resetVolume('b');
    useSettingsStore.getState().setInputVolume(100);
    useSettingsStore.getState().setAudioInput('default');
  });

  it.each([
    // per-user percent → the room's own volume (no second path in the page)
    { percent: 150, volume: 1.5 },
    { percent: 200, volume: 2 },
    { percent: 40, volume: 0.4 },
  ])('plays a user set to $percent % at $volume', ({ percent, volume }) => {
    const made = ownChainRoom();
    useUserVolumeStore.getState().setVolume('b', percent);
    const controller = new VoiceAudioController(made.room);
    controller.start(true);
    expect(made.setVolume).toHaveBeenLastCalledWith('b', volume);
    expect(made.audioStreamOf).not.toHaveBeenCalled();
    controller.stop();
  });

  it('puts no page chain in; hands it the input gain and the input device, and follows their changes', async () => {
    vi.useFakeTimers();
    const made = ownChainRoom();
    const make = vi.fn();
    useSettingsStore.getState().setAudioInput('mic-2');
    const controller = new VoiceAudioController(made.room, make);
    controller.start(true);
    useSettingsStore.getState().setInputVolume(140);
    useSettingsStore.getState().setAudioInput('default');
    useVoiceStore.getState().toggleMute();
    useVoiceStore.getState().toggleMute();
    await vi.runAllTimersAsync();
    expect(make).not.toHaveBeenCalled();
    expect(made.setProcessor).not.toHaveBeenCalled();
    expect(made.setInputGain.mock.calls).toEqual([[100], [140]]);
    expect(made.setInputDevice.mock.calls).toEqual([['mic-2'], ['default']]);
    controller.stop();
    vi.useRealTimers();
  });
});
