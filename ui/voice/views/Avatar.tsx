import type { ParticipantInfo } from '../store/VoiceStore';

/** A round avatar, or the name's initial when there is no picture. */
export function Avatar({ person, size }: { person: ParticipantInfo; size: number }) {
  const style = { width: size, height: size, fontSize: size * 0.4 };
  return person.avatarUrl ? (
    <img className="vc-avatar" src={person.avatarUrl} alt="" style={style} />
  ) : (
    <span className="vc-avatar vc-initial" style={style} aria-hidden="true">
      {person.name.slice(0, 1).toUpperCase()}
    </span>
  );
}
