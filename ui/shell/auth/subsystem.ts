import { updateOwnRecord } from '../../core/auth';
import { defineSubsystem } from '../../core/subsystem';

/**
 * The session's own part of the application: pushed changes of the signed-in user's record.
 * Presence and decorations of other users belong to the social and communities subsystems; when
 * they land, these events move to the subsystem that updates every store holding user records.
 */
export const authSubsystem = defineSubsystem({
  name: 'session',
  realtime: {
    'user:status': ({ userId, status }) => updateOwnRecord(userId, { status }),
    'user:decorations_updated': ({ userId, decorations }) => updateOwnRecord(userId, decorations),
  },
});
