import { create } from 'zustand';

const VOLUMES_KEY = 'kavrim_user_volumes';
const SCREEN_VOLUMES_KEY = 'kavrim_screen_audio_volumes';

function read(key: string): Record<string, number> {
  try {
    const parsed: unknown = JSON.parse(localStorage.getItem(key) ?? '{}');
    return parsed && typeof parsed === 'object' ? (parsed as Record<string, number>) : {};
  } catch {
    return {};
  }
}

function write(key: string, map: Record<string, number>): void {
  try {
    localStorage.setItem(key, JSON.stringify(map));
  } catch {
    // storage full or refused: the volumes still hold for this page
  }
}

export const clampVolume = (percent: number): number =>
  Math.min(200, Math.max(0, Number.isFinite(percent) ? percent : 100));

/** Per-user playback volumes in percent (0..200, 100 when unset), kept across sessions. */
export interface UserVolumeStore {
  volumes: Record<string, number>;
  screenAudioVolumes: Record<string, number>;
  getVolume(userId: string): number;
  setVolume(userId: string, percent: number): void;
  resetVolume(userId: string): void;
  getScreenAudioVolume(userId: string): number;
  setScreenAudioVolume(userId: string, percent: number): void;
  resetScreenAudioVolume(userId: string): void;
}

export const useUserVolumeStore = create<UserVolumeStore>((set, get) => {
  const update = (field: 'volumes' | 'screenAudioVolumes', key: string, next: Record<string, number>) => {
    write(key, next);
    set({ [field]: next } as Pick<UserVolumeStore, typeof field>);
  };
  const without = (map: Record<string, number>, userId: string) => {
    const next = { ...map };
    delete next[userId];
    return next;
  };
  return {
    volumes: read(VOLUMES_KEY),
    screenAudioVolumes: read(SCREEN_VOLUMES_KEY),
    getVolume: (userId) => get().volumes[userId] ?? 100,
    setVolume: (userId, percent) =>
      update('volumes', VOLUMES_KEY, { ...get().volumes, [userId]: clampVolume(percent) }),
    resetVolume: (userId) => update('volumes', VOLUMES_KEY, without(get().volumes, userId)),
    getScreenAudioVolume: (userId) => get().screenAudioVolumes[userId] ?? 100,
    setScreenAudioVolume: (userId, percent) =>
      update('screenAudioVolumes', SCREEN_VOLUMES_KEY, { ...get().screenAudioVolumes, [userId]: clampVolume(percent) }),
    resetScreenAudioVolume: (userId) =>
      update('screenAudioVolumes', SCREEN_VOLUMES_KEY, without(get().screenAudioVolumes, userId)),
  };
});
