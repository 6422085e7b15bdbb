import { hostMedia } from '../host';
import { mediaAvailability } from './availability';

/** A microphone or speaker to choose from; `id` is what the settings store ("default": the system's choice). */
export interface AudioDevice {
  id: string;
  label: string;
  isDefault: boolean;
}

export interface AudioDevices {
  inputs: AudioDevice[];
  outputs: AudioDevice[];
}

/** A device without a name is shown as "Mic " or "Speaker " and the start of its id. */
export function deviceLabel(kind: 'input' | 'output', id: string, name: string): string {
  return name || `${kind === 'input' ? 'Mic ' : 'Speaker '}${id.slice(0, 8)}`;
}

function hostDevices(list: unknown, kind: 'input' | 'output'): AudioDevice[] {
  if (!Array.isArray(list)) return [];
  return list.flatMap((device: unknown) => {
    const { id, name, isDefault } = (device ?? {}) as Record<string, unknown>;
    if (typeof id !== 'string' || id === '') return [];
    return [{ id, label: deviceLabel(kind, id, typeof name === 'string' ? name : ''), isDefault: isDefault === true }];
  });
}

async function browserDevices(): Promise<AudioDevices> {
  const found = (await navigator.mediaDevices?.enumerateDevices?.()) ?? [];
  const of = (kind: MediaDeviceKind, side: 'input' | 'output'): AudioDevice[] =>
    found
      .filter((d) => d.kind === kind && d.deviceId !== '')
      .map((d) => ({
        id: d.deviceId,
        label: deviceLabel(side, d.deviceId, d.label),
        isDefault: d.deviceId === 'default',
      }));
  return { inputs: of('audioinput', 'input'), outputs: of('audiooutput', 'output') };
}

/**
 * The microphones and speakers voice can use here: the host engine's list inside the desktop
 * window (its web view has none), else the page's own device enumeration.
 */
export async function listAudioDevices(): Promise<AudioDevices> {
  if ((await mediaAvailability()) === 'host') {
    const answer = (await hostMedia.listDevices()) as unknown;
    const { inputs, outputs } = (answer ?? {}) as Record<string, unknown>;
    return { inputs: hostDevices(inputs, 'input'), outputs: hostDevices(outputs, 'output') };
  }
  try {
    return await browserDevices();
  } catch {
    return { inputs: [], outputs: [] };
  }
}
