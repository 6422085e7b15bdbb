import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ServerEventName } from '@kavrim/contract';
import { useAuthStore } from '../../core/auth';
import { defineSubsystem, type EventCoverage, type Proven, type SubsystemDescriptor } from '../../core/subsystem';
import { authSubsystem } from '../auth';
import { presenceSubsystem } from '../../presence';
import { NOT_HANDLED_YET, SUBSYSTEMS } from '../plugins';
import { assemble } from './assemble';

const servers = defineSubsystem({
  name: 'servers',
  realtime: { 'server:channel_created': () => undefined },
  slots: { actions: { selectServer: () => undefined } },
  resubscription: { activeChannelId: () => 'c1' },
});
const friends = defineSubsystem({ name: 'friends', realtime: { 'friend:removed': () => undefined } });

describe('assembling the subsystems', () => {
  afterEach(() => {
    vi.restoreAllMocks();
    useAuthStore.setState({ user: null });
  });

  it('assembles the application as shipped, every event routed once', () => {
    const app = assemble(SUBSYSTEMS, NOT_HANDLED_YET);
    // Every handler and every placeholder became its own route: none was merged away as a duplicate.
    let declared: number = NOT_HANDLED_YET.length;
    for (const s of SUBSYSTEMS as readonly SubsystemDescriptor[]) declared += Object.keys(s.realtime ?? {}).length;
    expect(Object.keys(app.dispatchTable)).toHaveLength(declared);
    const owners = new Set([...(SUBSYSTEMS as readonly SubsystemDescriptor[]).map((s) => s.name), 'not handled yet']);
    for (const route of Object.values(app.dispatchTable)) expect(owners).toContain(route.owner);
    for (const event of NOT_HANDLED_YET) expect(app.dispatchTable[event].owner).toBe('not handled yet');
  });

  it('routes each event to its subsystem and fills the resubscription sources it names, the rest empty', async () => {
    const app = assemble([servers, friends], ['message:new']);
    expect(Object.fromEntries(Object.entries(app.dispatchTable).map(([e, r]) => [e, r.owner]))).toEqual({
      'server:channel_created': 'servers',
      'friend:removed': 'friends',
      'message:new': 'not handled yet',
    });
    expect(app.resubscription.activeChannelId()).toBe('c1');
    expect(app.resubscription.mediaChannelIds()).toEqual([]);
    await expect(app.resubscription.rejoinVoice()).resolves.toBeUndefined();
  });

  it.each<[string, SubsystemDescriptor[], ServerEventName[], RegExp]>([
    [
      'an event handled twice',
      [friends, { name: 'social', realtime: { 'friend:removed': () => undefined } }],
      [],
      /event "friend:removed" is claimed by both friends and social/,
    ],
    [
      'an event handled and also listed as not handled yet',
      [friends],
      ['friend:removed'],
      /event "friend:removed" is claimed by both friends and not handled yet/,
    ],
    [
      'a slot filled twice',
      [
        { name: 'a', slots: { VoiceBar: () => null } },
        { name: 'b', slots: { VoiceBar: () => null } },
      ],
      [],
      /slot "VoiceBar" is claimed by both a and b/,
    ],
    [
      'an action given twice',
      [servers, { name: 'b', slots: { actions: { selectServer: () => undefined } } }],
      [],
      /action "selectServer"/,
    ],
    [
      'a resubscription source given twice',
      [servers, { name: 'b', resubscription: { activeChannelId: () => null } }],
      [],
      /resubscription source "activeChannelId"/,
    ],
    [
      'two invite joiners',
      [
        { name: 'a', joinInvite: async () => undefined },
        { name: 'b', joinInvite: async () => undefined },
      ],
      [],
      /invite joining is claimed by both a and b/,
    ],
  ])('refuses %s', (_name, subsystems, notHandledYet, message) => {
    expect(() => assemble(subsystems, notHandledYet)).toThrow(message);
  });

  it('runs every sign-in and sign-out effect in list order, past one that fails', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const ran: string[] = [];
    const app = assemble(
      [
        { name: 'a', onSignedIn: (user) => ran.push(`a:${user.id}`), onSignedOut: () => ran.push('a:out') },
        {
          name: 'b',
          onSignedIn: () => {
            throw new Error('b failed');
          },
        },
        { name: 'c', onSignedIn: (user) => ran.push(`c:${user.id}`) },
      ],
      [],
    );
    app.onSignedIn({ id: 'u1', email: 'u@x.yz', username: 'u', displayName: null });
    app.onSignedOut();
    expect(ran).toEqual(['a:u1', 'c:u1', 'a:out']);
    expect(String(error.mock.calls[0]?.[0])).toBe('sign-in effect of b failed');
  });

  it('the session and presence parts apply status and decorations of the signed-in user only', () => {
    useAuthStore.setState({ user: { id: 'me', email: 'a@b.c', username: 'me', displayName: null } });
    const handlers = { ...authSubsystem.realtime!, ...presenceSubsystem.realtime! };
    handlers['user:status']({ userId: 'someone-else', status: 'IDLE' });
    handlers['user:status']({ userId: 'me', status: 'DO_NOT_DISTURB' });
    handlers['user:decorations_updated']({ userId: 'me', decorations: { activeNameColorId: 'gold' } });
    expect(useAuthStore.getState().user).toMatchObject({
      id: 'me',
      status: 'DO_NOT_DISTURB',
      activeNameColorId: 'gold',
    });
  });
});

describe('the compile-time event proof', () => {
  type Everything = Exclude<ServerEventName, 'friend:removed' | 'server:channel_created'>;
  it('accepts exactly one handler per event and names the offenders otherwise', () => {
    type Complete = EventCoverage<[typeof servers, typeof friends], Everything>;
    const complete: Proven<Complete['withoutHandler'] | Complete['withTwoHandlers'], 'problem'> = true;

    type Missing = EventCoverage<[typeof servers], Everything>;
    // @ts-expect-error "friend:removed" has no handler
    const missing: Proven<Missing['withoutHandler'], 'eventsWithoutHandler'> = true;

    type Twice = EventCoverage<[typeof friends, typeof friends, typeof servers], Everything>;
    // @ts-expect-error "friend:removed" has two handlers
    const twice: Proven<Twice['withTwoHandlers'], 'eventsWithTwoHandlers'> = true;

    type Placeheld = EventCoverage<[typeof servers, typeof friends], Everything | 'friend:removed'>;
    // @ts-expect-error "friend:removed" is handled and also listed as not handled yet
    const placeheld: Proven<Placeheld['withTwoHandlers'], 'eventsWithTwoHandlers'> = true;

    // @ts-expect-error an event the service never pushes does not compile
    defineSubsystem({ name: 'x', realtime: { 'no:such_event': () => undefined } });

    expect([complete, missing, twice, placeheld]).toEqual([true, true, true, true]);
  });
});
