export type MicPermission = 'granted' | 'denied' | 'prompt';

/** Opens the microphone once and closes it at once: how the permission looks when it cannot be asked. */
export async function probeMicrophone(): Promise<MicPermission> {
  try {
    const stream = await navigator.mediaDevices.getUserMedia({ audio: true });
    for (const track of stream.getTracks()) track.stop();
    return 'granted';
  } catch (error) {
    const name = (error as { name?: string } | null)?.name;
    return name === 'NotAllowedError' || name === 'PermissionDeniedError' ? 'denied' : 'prompt';
  }
}

/** The microphone permission: the platform's answer, else one probe. */
export async function microphonePermission(): Promise<MicPermission> {
  try {
    const status = await navigator.permissions.query({ name: 'microphone' as PermissionName });
    return status.state;
  } catch {
    return probeMicrophone();
  }
}
