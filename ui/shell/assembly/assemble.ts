import type { ServerEventName } from '@kavrim/contract';
import type { InviteJoiner } from '../../core/auth';
import type { ResubscriptionSources, Route, SessionDispatchTable } from '../../core/realtime';
import type { AuthUser, ShellSlotParts, SubsystemDescriptor } from '../../core/subsystem';

/** The subsystems merged into what the start-up wires. */
export interface Assembly {
  slots: ShellSlotParts;
  dispatchTable: SessionDispatchTable;
  resubscription: ResubscriptionSources;
  onSignedIn(user: AuthUser): void;
  onSignedOut(): void;
  joinInvite: InviteJoiner | null;
  testStores: Record<string, unknown>;
}

const NOT_HANDLED_YET_OWNER = 'not handled yet';

const NO_RESUBSCRIPTION: ResubscriptionSources = {
  activeChannelId: () => null,
  activeDmChannelId: () => null,
  rejoinVoice: async () => undefined,
  mediaChannelIds: () => [],
  refreshParticipants: async () => undefined,
};

/** Collects one named part per subsystem, refusing a name two subsystems claim. */
function claim<T>(into: Record<string, T>, owners: Map<string, string>, owner: string, parts: object, what: string) {
  for (const [name, part] of Object.entries(parts) as [string, T][]) {
    const previous = owners.get(name);
    if (previous) throw new Error(`${what} "${name}" is claimed by both ${previous} and ${owner}`);
    owners.set(name, owner);
    into[name] = part;
  }
}

function runEach<A extends unknown[]>(effects: { owner: string; run: (...args: A) => void }[], label: string) {
  return (...args: A) => {
    for (const { owner, run } of effects) {
      try {
        run(...args);
      } catch (err) {
        // One subsystem's failing effect must not keep the others from theirs.
        console.error(`${label} effect of ${owner} failed`, err);
      }
    }
  };
}

/**
 * Merges the subsystems' descriptors. Every pushed event takes its handler from one descriptor or
 * is listed in `notHandledYet` (ignored until its subsystem lands); an event, slot, action,
 * resubscription source, test store or invite joiner claimed twice is refused. That every event
 * is covered is proven at compile time in plugins.ts.
 */
export function assemble(
  subsystems: readonly SubsystemDescriptor[],
  notHandledYet: readonly ServerEventName[],
): Assembly {
  const routes: Record<string, Route<ServerEventName>> = {};
  const routeOwners = new Map<string, string>();
  const slotParts: Record<string, unknown> = {};
  const slotOwners = new Map<string, string>();
  const actions: Record<string, unknown> = {};
  const actionOwners = new Map<string, string>();
  const sources: Record<string, unknown> = {};
  const sourceOwners = new Map<string, string>();
  const testStores: Record<string, unknown> = {};
  const storeOwners = new Map<string, string>();
  const signedIn: { owner: string; run: (user: AuthUser) => void }[] = [];
  const signedOut: { owner: string; run: () => void }[] = [];
  let joinInvite: { owner: string; join: InviteJoiner } | null = null;

  for (const subsystem of subsystems) {
    const owner = subsystem.name;
    const handlers = Object.entries(subsystem.realtime ?? {}).map(([event, handle]) => [
      event,
      { owner, handle } as Route<ServerEventName>,
    ]);
    claim(routes, routeOwners, owner, Object.fromEntries(handlers), 'event');
    const { actions: ownActions, ...ownSlots } = subsystem.slots ?? {};
    claim(slotParts, slotOwners, owner, ownSlots, 'slot');
    claim(actions, actionOwners, owner, ownActions ?? {}, 'action');
    claim(sources, sourceOwners, owner, subsystem.resubscription ?? {}, 'resubscription source');
    claim(testStores, storeOwners, owner, subsystem.testStores ?? {}, 'test store');
    if (subsystem.onSignedIn) signedIn.push({ owner, run: subsystem.onSignedIn });
    if (subsystem.onSignedOut) signedOut.push({ owner, run: subsystem.onSignedOut });
    if (subsystem.joinInvite) {
      if (joinInvite) throw new Error(`invite joining is claimed by both ${joinInvite.owner} and ${owner}`);
      joinInvite = { owner, join: subsystem.joinInvite };
    }
  }

  const ignore = () => undefined;
  const placeholders = notHandledYet.map((event) => [event, { owner: NOT_HANDLED_YET_OWNER, handle: ignore }]);
  claim(routes, routeOwners, NOT_HANDLED_YET_OWNER, Object.fromEntries(placeholders), 'event');

  return {
    slots: { ...slotParts, actions } as ShellSlotParts,
    dispatchTable: routes as unknown as SessionDispatchTable,
    resubscription: { ...NO_RESUBSCRIPTION, ...sources } as ResubscriptionSources,
    onSignedIn: runEach(signedIn, 'sign-in'),
    onSignedOut: runEach(signedOut, 'sign-out'),
    joinInvite: (joinInvite as { join: InviteJoiner } | null)?.join ?? null,
    testStores,
  };
}
