export {
  playSound,
  playJoinSound,
  playLeaveSound,
  playMessageSound,
  playMentionSound,
  playScreenShareSound,
  playNavSound,
  playHomeSound,
  playToggleSound,
  scheduleTone,
  setAudioContextFactory,
  type AudioContextLike,
} from './sounds';
export { SOUNDS, type SoundName, type SoundSpec, type Tone } from './tones';
