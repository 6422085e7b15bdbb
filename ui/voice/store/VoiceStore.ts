import { create } from 'zustand';
import type { QualityLimits } from '@kavrim/contract';

export interface ParticipantInfo {
  name: string;
  avatarUrl: string | null;
}

/** The voice-room fields of the session (direct calls keep their own elsewhere). */
export interface VoiceRoomFields {
  activeVoiceChannelId: string | null;
  activeVoiceChannelName: string | null;
  activeVoiceServerId: string | null;
  livekitToken: string | null;
  livekitUrl: string | null;
  isConnecting: boolean;
  connectingToChannelId: string | null;
  isConnected: boolean;
  connectionError: string | null;
  isMoving: boolean;
  qualityLimits: QualityLimits | null;
  isMuted: boolean;
  isDeafened: boolean;
  isCameraOn: boolean;
  isScreenSharing: boolean;
  participants: string[];
  mutedParticipants: string[];
  activeSpeakerId: string | null;
  /** Everyone speaking right now (the own user included). */
  speakingParticipants: string[];
  screenSharerName: string | null;
  /** Everyone whose camera can be shown right now (the own user included). */
  cameraParticipants: string[];
}

export interface VoiceStore extends VoiceRoomFields {
  participantInfo: Record<string, ParticipantInfo>;
  set(fields: Partial<VoiceRoomFields>): void;
  /** Marks the session established: also ends the join and clears its error. */
  setConnected(connected: boolean): void;
  setConnectionError(error: string | null): void;
  setParticipants(userIds: string[]): void;
  addParticipant(userId: string): void;
  removeParticipant(userId: string): void;
  /** Rewrites a cache entry only when the name or avatar changed. */
  rememberParticipant(userId: string, info: ParticipantInfo): void;
  toggleMute(): void;
  /** Deafening also mutes; undeafening also unmutes. */
  toggleDeafen(): void;
  /** The room's media connection publishes or stops the camera to follow the flag. */
  toggleCamera(): void;
  resetRoom(): void;
}

export const INITIAL_ROOM: VoiceRoomFields = {
  activeVoiceChannelId: null,
  activeVoiceChannelName: null,
  activeVoiceServerId: null,
  livekitToken: null,
  livekitUrl: null,
  isConnecting: false,
  connectingToChannelId: null,
  isConnected: false,
  connectionError: null,
  isMoving: false,
  qualityLimits: null,
  isMuted: false,
  isDeafened: false,
  isCameraOn: false,
  isScreenSharing: false,
  participants: [],
  mutedParticipants: [],
  activeSpeakerId: null,
  speakingParticipants: [],
  screenSharerName: null,
  cameraParticipants: [],
};

export const useVoiceStore = create<VoiceStore>((set) => ({
  ...INITIAL_ROOM,
  participantInfo: {},
  set: (fields) => set(fields),
  setConnected: (isConnected) =>
    set(
      isConnected
        ? { isConnected, isConnecting: false, connectingToChannelId: null, connectionError: null }
        : { isConnected },
    ),
  setConnectionError: (connectionError) => set({ connectionError }),
  setParticipants: (participants) => set({ participants: [...new Set(participants)] }),
  addParticipant: (userId) =>
    set((s) => (s.participants.includes(userId) ? s : { participants: [...s.participants, userId] })),
  removeParticipant: (userId) => set((s) => ({ participants: s.participants.filter((id) => id !== userId) })),
  rememberParticipant: (userId, info) =>
    set((s) => {
      const known = s.participantInfo[userId];
      if (known && known.name === info.name && known.avatarUrl === info.avatarUrl) return s;
      return { participantInfo: { ...s.participantInfo, [userId]: info } };
    }),
  toggleMute: () => set((s) => ({ isMuted: !s.isMuted })),
  toggleDeafen: () => set((s) => ({ isDeafened: !s.isDeafened, isMuted: !s.isDeafened })),
  toggleCamera: () => set((s) => ({ isCameraOn: !s.isCameraOn })),
  resetRoom: () => set({ ...INITIAL_ROOM }),
}));
