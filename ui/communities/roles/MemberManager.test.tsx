import type { Role } from '@kavrim/contract';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAuthStore } from '../../core/auth';
import { initI18n } from '../../core/i18n';
import { member, server } from '../model/testRecords';
import { useServerStore } from '../store/ServerStore';

const role = (id: string, position: number, isDefault = false): Role => ({
  id,
  name: id,
  color: '#3498DB',
  position,
  isDefault,
  permissions: {},
});
const people = [
  member('owner', { username: 'boss' }),
  member('u1', { username: 'ayla', displayName: 'Ayla Star' }, { nickname: 'Sniper' }),
  member('u2', { username: 'kerem' }),
];

vi.mock('./rolesApi', () => ({
  rolesApi: { list: vi.fn(async () => [role('mod', 1), role('@everyone', 0, true)]) },
}));
vi.mock('../api/serverApi', () => ({ serverApi: { members: vi.fn(async () => people) } }));
const { MemberManager, filterMembers } = await import('./MemberManager');

afterEach(cleanup);
beforeEach(() => {
  initI18n('en');
  useServerStore.getState().reset();
  useServerStore.getState().setServers([server('s1')]);
  useAuthStore.setState({ user: { id: 'owner' } as never });
});

describe('member manager', () => {
  it.each<[string, string[]]>([
    ['snip', ['u1']],
    ['AYLA STAR', ['u1']],
    ['kerem', ['u2']],
    ['  ', ['owner', 'u1', 'u2']],
    ['nobody', []],
  ])('searching "%s" keeps %j', (search, ids) =>
    expect(filterMembers(people, search).map((m) => m.userId)).toEqual(ids),
  );

  it('offers every role but the default one, and no role menu on the owner', async () => {
    render(<MemberManager serverId="s1" />);
    await act(async () => undefined);
    expect(within(screen.getByTestId('manage-member-boss')).queryByTestId('member-roles-menu')).toBeNull();
    const row = screen.getByTestId('manage-member-ayla');
    fireEvent.click(within(row).getByTestId('member-roles-menu'));
    expect(
      within(row)
        .getAllByRole('menuitemcheckbox')
        .map((b) => b.textContent),
    ).toEqual(['mod']);
  });
});
