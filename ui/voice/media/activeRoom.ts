import { create } from 'zustand';
import type { MediaRoom } from '../../core/media';

/** The media connection of the session while it exists, for views that draw its video. */
export const useActiveMediaRoom = create<{ room: MediaRoom | null }>(() => ({ room: null }));
