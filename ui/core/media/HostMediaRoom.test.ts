import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { HostChannel, KavrimHost } from '../host';
import { createMediaRoom, forgetMediaAvailability, mediaAvailability } from './availability';
import { listAudioDevices } from './devices';
import { HostMediaRoom } from './HostMediaRoom';

/**
 * A stand-in for the desktop host: records every command, answers from `answers` (an Error value
 * rejects), and lets the test push messages into the newest channel the page created.
 */
function standInHost(answers: Record<string, unknown> = {}) {
  const calls: [string, Record<string, unknown> | undefined][] = [];
  const channels: HostChannel[] = [];
  const host: KavrimHost = {
    invoke: vi.fn(async (command: string, args?: Record<string, unknown>) => {
      calls.push([command, args]);
      const answer = answers[command];
      if (answer instanceof Error) throw answer;
      return answer ?? null;
    }),
    listen: vi.fn(async () => () => undefined),
    emit: vi.fn(async () => undefined),
    channel: vi.fn((onmessage: (message: unknown) => void) => {
      const channel: HostChannel = { id: channels.length + 1, onmessage, toJSON: () => ({ __kavrimChannel: 1 }) };
      channels.push(channel);
      return channel;
    }),
  };
  window.__KAVRIM_HOST__ = host;
  return {
    calls,
    commands: () => calls.map(([command]) => command),
    push: (message: unknown, channel = channels.at(-1)) => channel?.onmessage(message),
    channels,
  };
}

const person = (identity: string, extra: Record<string, unknown> = {}) => ({
  identity,
  name: identity.toUpperCase(),
  isLocal: identity === 'me',
  isSpeaking: false,
  microphoneEnabled: true,
  audioLevel: 0,
  receivingAudio: false,
  ...extra,
});
const state = (connection: string, ...participants: unknown[]) => ({ type: 'state', connection, participants });
const OPTIONS = { publishMicrophone: true, maxAudioBitrate: 64000 };

/** A room whose connect has been answered "connected" with `me` and `b` in it. */
async function connectedRoom(host: ReturnType<typeof standInHost>) {
  const room = new HostMediaRoom();
  const joined = room.connect('ws://media', 'tok', OPTIONS);
  host.push(state('connected', person('me'), person('b')));
  await joined;
  return room;
}

afterEach(() => {
  delete window.__KAVRIM_HOST__;
  forgetMediaAvailability();
  vi.useRealTimers();
});

describe('HostMediaRoom connect', () => {
  let host: ReturnType<typeof standInHost>;
  beforeEach(() => (host = standInHost()));

  it('hands the engine the address, token, options and a channel, and resolves on the first "connected"', async () => {
    const room = new HostMediaRoom();
    let done = false;
    const joined = room.connect('ws://media', 'tok', OPTIONS).then(() => (done = true));
    expect(host.calls).toEqual([
      ['media.connect', { url: 'ws://media', token: 'tok', ...OPTIONS, channel: host.channels[0] }],
    ]);
    host.push(state('connecting', person('me')));
    await Promise.resolve();
    expect(done).toBe(false);
    host.push(state('connected', person('me')));
    await joined;
    expect(room.connectionState).toBe('connected');
  });

  it.each([
    [
      'an end before joining, with its reason',
      { type: 'ended', joined: false, reason: 'token expired' },
      'token expired',
    ],
    ['an end without a reason', { type: 'ended', joined: false }, 'the media connection failed'],
  ])('rejects on %s', async (_, ended, message) => {
    const room = new HostMediaRoom();
    const joined = room.connect('ws://media', 'tok', OPTIONS);
    host.push(state('connecting'));
    host.push(ended);
    await expect(joined).rejects.toThrow(message);
  });

  it('rejects when the command itself fails', async () => {
    host = standInHost({ 'media.connect': new Error('command media.connect: url must be a text') });
    await expect(new HostMediaRoom().connect('', 'tok', OPTIONS)).rejects.toThrow('url must be a text');
  });

  it('gives up after its time-out and tells the engine to stop trying', async () => {
    vi.useFakeTimers();
    const joined = new HostMediaRoom(1000).connect('ws://media', 'tok', OPTIONS);
    const outcome = expect(joined).rejects.toThrow('did not connect in time');
    await vi.advanceTimersByTimeAsync(1000);
    await outcome;
    expect(host.commands()).toEqual(['media.connect', 'media.disconnect']);
  });

  it('a disconnect while connecting rejects the connect and later messages change nothing', async () => {
    const room = new HostMediaRoom();
    const joined = room.connect('ws://media', 'tok', OPTIONS);
    await room.disconnect();
    await expect(joined).rejects.toThrow('left before');
    host.push(state('connected', person('me')));
    expect(room.participants()).toEqual([]);
  });
});

describe('HostMediaRoom snapshots and ends', () => {
  let host: ReturnType<typeof standInHost>;
  beforeEach(() => (host = standInHost()));

  it('maps each snapshot to participants and fires onChange once per snapshot', async () => {
    const room = await connectedRoom(host);
    const changed = vi.fn();
    room.onChange(changed);
    host.push(
      state('reconnecting', person('me', { isSpeaking: true }), person('c', { microphoneEnabled: false, name: 7 })),
    );
    expect(changed).toHaveBeenCalledTimes(1);
    expect(room.connectionState).toBe('reconnecting');
    expect(room.participants()).toEqual([
      {
        identity: 'me',
        name: 'ME',
        isLocal: true,
        isSpeaking: true,
        microphoneEnabled: true,
        sharingScreen: false,
        cameraOn: false,
      },
      {
        identity: 'c',
        name: '',
        isLocal: false,
        isSpeaking: false,
        microphoneEnabled: false,
        sharingScreen: false,
        cameraOn: false,
      },
    ]);
  });

  it.each([
    ['not an object', 'state'],
    ['an unknown type', { type: 'stats' }],
    ['an unknown connection', state('sleeping', person('me'))],
    ['participants that are not a list', { type: 'state', connection: 'connected', participants: {} }],
    ['a participant without identity', state('connected', person('me'), { ...person('x'), identity: '' })],
    ['a participant with a text flag', state('connected', person('me', { isSpeaking: 'yes' }))],
    ['an end without its joined flag', { type: 'ended', reason: 'x' }],
    ['raw bytes', new ArrayBuffer(4)],
  ])('ignores a message that is %s', async (_, message) => {
    const room = await connectedRoom(host);
    const changed = vi.fn();
    const ended = vi.fn();
    room.onChange(changed);
    room.onDisconnected(ended);
    host.push(message);
    expect(changed).not.toHaveBeenCalled();
    expect(ended).not.toHaveBeenCalled();
    expect(room.participants().map((p) => p.identity)).toEqual(['me', 'b']);
  });

  it('reports an end after joining, once, and ignores the old channel afterwards', async () => {
    const room = await connectedRoom(host);
    const ended = vi.fn();
    room.onDisconnected(ended);
    host.push({ type: 'ended', joined: true, reason: 'removed by the server' });
    host.push({ type: 'ended', joined: true, reason: 'again' });
    host.push(state('connected', person('me')));
    expect(ended).toHaveBeenCalledTimes(1);
    expect(room.participants()).toEqual([]);
  });

  it('reports no end after its own disconnect', async () => {
    const room = await connectedRoom(host);
    const ended = vi.fn();
    const changed = vi.fn();
    room.onDisconnected(ended);
    room.onChange(changed);
    await room.disconnect();
    host.push({ type: 'ended', joined: true, reason: 'left' });
    host.push(state('connected', person('me')));
    expect(ended).not.toHaveBeenCalled();
    expect(changed).not.toHaveBeenCalled();
    expect(host.commands()).toContain('media.disconnect');
  });

  it('a second connect listens only to its own channel', async () => {
    const room = await connectedRoom(host);
    const first = host.channels[0];
    const again = room.connect('ws://media', 'tok2', OPTIONS);
    host.push(state('connected', person('me'), person('old')), first);
    host.push(state('connected', person('me'), person('new')));
    await again;
    expect(room.participants().map((p) => p.identity)).toEqual(['me', 'new']);
  });
});

describe('HostMediaRoom settings', () => {
  it.each([
    // asked → sent to the engine (undefined: nothing sent)
    { volume: 1.5, sent: 1.5 },
    { volume: 3, sent: 2 },
    { volume: -1, sent: 0 },
    { volume: Number.NaN, sent: undefined },
  ])('setVolume($volume) sends $sent', ({ volume, sent }) => {
    const host = standInHost();
    new HostMediaRoom().setVolume('b', volume);
    expect(host.calls).toEqual(sent === undefined ? [] : [['media.set_volume', { identity: 'b', volume: sent }]]);
  });

  it('sends a volume or output device again only when it changed', async () => {
    const host = standInHost();
    const room = new HostMediaRoom();
    room.setVolume('b', 1.2);
    room.setVolume('b', 1.2);
    room.setVolume('b', 0.5);
    await room.setOutputDevice('sink-1');
    await room.setOutputDevice('sink-1');
    expect(host.calls).toEqual([
      ['media.set_volume', { identity: 'b', volume: 1.2 }],
      ['media.set_volume', { identity: 'b', volume: 0.5 }],
      ['media.set_output_device', { id: 'sink-1' }],
    ]);
  });

  it('forwards microphone, gain, bitrate and input device; refuses the camera and a page chain', async () => {
    const host = standInHost();
    const room = new HostMediaRoom();
    await room.setMicrophoneEnabled(false);
    await room.setInputGain(250);
    await room.setMicrophoneBitrate(54400.4);
    await room.setInputDevice('mic-2');
    await room.setCameraEnabled(false);
    await expect(room.setCameraEnabled(true)).rejects.toThrow('no camera');
    await expect(room.setMicrophoneProcessor({ name: 'x', start: vi.fn(), stop: vi.fn() })).rejects.toThrow(
      'its own microphone chain',
    );
    expect(room.audioStreamOf()).toBeNull();
    expect(host.calls).toEqual([
      ['media.set_microphone_enabled', { enabled: false }],
      ['media.set_input_gain', { percent: 200 }],
      ['media.set_microphone_bitrate', { bitsPerSecond: 54400 }],
      ['media.set_input_device', { id: 'mic-2' }],
    ]);
  });
});

describe('mediaAvailability and createMediaRoom', () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    { where: 'a page with WebRTC', webrtc: true, host: undefined, answer: 'browser' },
    { where: 'a page without WebRTC outside the host', webrtc: false, host: undefined, answer: 'none' },
    { where: 'the host with its engine', webrtc: false, host: true, answer: 'host' },
    { where: 'the host without its engine', webrtc: false, host: false, answer: 'none' },
    { where: 'a host that cannot answer', webrtc: false, host: new Error('unknown command'), answer: 'none' },
  ])('$where: $answer', async ({ webrtc, host, answer }) => {
    vi.stubGlobal('RTCPeerConnection', webrtc ? function RTCPeerConnection() {} : undefined);
    if (host !== undefined) standInHost({ 'media.available': host });
    expect(await mediaAvailability()).toBe(answer);
    const room = await createMediaRoom();
    expect(room === null ? 'none' : room instanceof HostMediaRoom ? 'host' : 'browser').toBe(answer);
  });

  it('asks the host once', async () => {
    vi.stubGlobal('RTCPeerConnection', undefined);
    const host = standInHost({ 'media.available': true });
    await Promise.all([mediaAvailability(), mediaAvailability()]);
    await mediaAvailability();
    expect(host.commands()).toEqual(['media.available']);
  });
});

describe('listAudioDevices', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('in a browser: the page enumeration by kind, unnamed devices named from their id', async () => {
    vi.stubGlobal('RTCPeerConnection', function RTCPeerConnection() {});
    const found = [
      { kind: 'audioinput', deviceId: 'default', label: 'Default' },
      { kind: 'audioinput', deviceId: 'f00dcafe1234', label: '' },
      { kind: 'videoinput', deviceId: 'cam', label: 'Camera' },
      { kind: 'audiooutput', deviceId: 'beef0000aaaa', label: '' },
      { kind: 'audiooutput', deviceId: '', label: 'before permission' },
    ];
    vi.stubGlobal('navigator', { mediaDevices: { enumerateDevices: () => Promise.resolve(found) } });
    expect(await listAudioDevices()).toEqual({
      inputs: [
        { id: 'default', label: 'Default', isDefault: true },
        { id: 'f00dcafe1234', label: 'Mic f00dcafe', isDefault: false },
      ],
      outputs: [{ id: 'beef0000aaaa', label: 'Speaker beef0000', isDefault: false }],
    });
  });

  it('in the host: the engine list, names unnamed devices and drops entries without an id', async () => {
    vi.stubGlobal('RTCPeerConnection', undefined);
    standInHost({
      'media.available': true,
      'media.list_devices': {
        inputs: [
          { id: 'default', name: 'Default', isDefault: true },
          { id: 'alsa_input.usb-123456789', name: '', isDefault: false },
          { name: 'no id' },
        ],
        outputs: 'broken',
      },
    });
    expect(await listAudioDevices()).toEqual({
      inputs: [
        { id: 'default', label: 'Default', isDefault: true },
        { id: 'alsa_input.usb-123456789', label: 'Mic alsa_inp', isDefault: false },
      ],
      outputs: [],
    });
  });
});
