/**
 * The one place the application is assembled. Each subsystem folder exports one descriptor from its
 * index.ts; this file lists them, proves at compile time that every event the service pushes has
 * exactly one handler, and wires everything in start-up order (`installApplication`). Importing a
 * subsystem runs nothing: the wiring below does.
 *
 * A new subsystem: add its descriptor to SUBSYSTEMS and remove the events it handles from
 * NOT_HANDLED_YET (the compiler says which).
 */
import type { ServerEventName } from '@kavrim/contract';
import { createInviteRouting, onSignedIn, onSignedOut } from '../core/auth';
import { followLanguageSetting, initI18nForPage } from '../core/i18n';
import { installRealtimeSession } from '../core/realtime';
import { useSettingsStore } from '../core/settings';
import type { EventCoverage, Proven } from '../core/subsystem';
import { assemble } from './assembly/assemble';
import { communitiesSubsystem } from '../communities';
import { messagingSubsystem } from '../messaging';
import { voiceSubsystem } from '../voice';
import { presenceSubsystem } from '../presence';
import { directMessagesSubsystem } from '../directMessages';
import { boardsSubsystem } from '../boards';
import { friendsSubsystem } from '../friends';
import { authSubsystem, listenForDeepLinks } from './auth';
import { fillShellSlots } from './slots';
import { installPageRules } from './startup/pageRules';
import { exposeStoresForTests } from './startup/testHooks';

export const SUBSYSTEMS = [
  authSubsystem,
  communitiesSubsystem,
  messagingSubsystem,
  voiceSubsystem,
  presenceSubsystem,
  directMessagesSubsystem,
  friendsSubsystem,
  boardsSubsystem,
] as const;

/** Pushed events whose subsystem has not landed yet: received and ignored until it does. */
export const NOT_HANDLED_YET = [
  'dm:call_start',
  'dm:call_accept',
  'dm:call_reject',
  'dm:call_end',
  'voice:merge:vote_request',
  'voice:merge:vote_update',
  'voice:merge:started',
  'voice:merge:rejected',
  'voice:merge:expired',
  'voice:merge:ended',
  'voice:merge:user_joined',
  'voice:merge:user_left',
  'lfg:post_created',
  'lfg:post_updated',
  'lfg:post_closed',
  'lfg:application_accepted',
  'lfg:team_ready',
  'matchmaking:match_found',
  'matchmaking:ready_update',
  'matchmaking:all_ready',
  'matchmaking:queue_update',
  'matchmaking:room_ready',
  'payment:success',
  'payment:failed',
  'payment:subscription_cancelled',
  'payment:subscription_expired',
] as const satisfies readonly ServerEventName[];

// Compile-time proof: no event is left without a handler, and none has two. A failure names the events.
type Coverage = EventCoverage<typeof SUBSYSTEMS, (typeof NOT_HANDLED_YET)[number]>;
export const EVERY_EVENT_HANDLED: Proven<Coverage['withoutHandler'], 'eventsWithoutHandler'> = true;
export const NO_EVENT_HANDLED_TWICE: Proven<Coverage['withTwoHandlers'], 'eventsWithTwoHandlers'> = true;

/**
 * Page start-up, in order: page-wide input rules; the stored preferences (appearance applied before
 * the first frame) and the start language, which then follows the language setting; the subsystems'
 * shell slots; the realtime session with the merged dispatch table; the sign-in and sign-out effects;
 * invitations and deep links; the stores an end-to-end test may ask for. The caller renders after it.
 */
export function installApplication(): void {
  installPageRules();
  followLanguageSetting(useSettingsStore);
  initI18nForPage();

  const app = assemble(SUBSYSTEMS, NOT_HANDLED_YET);
  fillShellSlots(app.slots);
  installRealtimeSession(app.dispatchTable, app.resubscription);
  onSignedIn(app.onSignedIn);
  onSignedOut(app.onSignedOut);

  const invites = createInviteRouting(app.joinInvite);
  invites.watchPending();
  listenForDeepLinks(invites);

  exposeStoresForTests(app.testStores);
}
