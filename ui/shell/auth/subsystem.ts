import { updateOwnRecord } from '../../core/auth';
import { defineSubsystem } from '../../core/subsystem';

/**
 * The session's own part of the application: pushed changes of the signed-in user's record.
 * Presence ("user:status") is applied by the presence subsystem to every store holding users; the
 * decorations move the same way once their subsystem lands.
 */
export const authSubsystem = defineSubsystem({
  name: 'session',
  realtime: {
    'user:decorations_updated': ({ userId, decorations }) => updateOwnRecord(userId, decorations),
  },
});
