import type { Role } from '@kavrim/contract';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAuthStore } from '../../core/auth';
import { initI18n } from '../../core/i18n';
import { server } from '../model/testRecords';
import { useServerStore } from '../store/ServerStore';

const mod: Role = { id: 'mod', name: 'Mod', color: '#3498DB', position: 1, isDefault: false, permissions: {} };
const everyone: Role = {
  id: 'everyone',
  name: '@everyone',
  color: '#99AAB5',
  position: 0,
  isDefault: true,
  permissions: { read_messages: true },
};

vi.mock('./rolesApi', () => ({
  rolesApi: {
    list: vi.fn(async () => [mod, everyone]),
    remove: vi.fn(async () => undefined),
  },
}));
vi.mock('../../core/dialog', () => ({ dialogs: { confirm: vi.fn(async () => true) } }));
const { rolesApi } = await import('./rolesApi');
const { RoleEditor } = await import('./RoleEditor');

afterEach(cleanup);
beforeEach(() => {
  initI18n('en');
  useServerStore.getState().reset();
  useServerStore.getState().setServers([server('s1')]);
  useAuthStore.setState({ user: { id: 'owner' } as never });
});

async function openEditor() {
  render(<RoleEditor serverId="s1" />);
  await act(async () => undefined);
  return screen.getByTestId('role-detail');
}

describe('role editor', () => {
  it('selects the first role; the default role keeps its name and cannot be deleted', async () => {
    const detail = await openEditor();
    expect(detail.textContent).toContain('Mod');
    expect(screen.getByTestId('delete-role')).toBeTruthy();
    fireEvent.click(screen.getByTestId('role-@everyone'));
    expect(screen.getByTestId('role-detail').textContent).toContain('Default role');
    expect((screen.getByTestId('role-name') as HTMLInputElement).disabled).toBe(true);
    expect(screen.queryByTestId('delete-role')).toBeNull();
  });

  it('keeps the unsaved bar after an absent switch is turned on and off; another role drops the edits', async () => {
    await openEditor();
    fireEvent.click(screen.getByTestId('role-permissions-tab'));
    const toggle = within(screen.getByTestId('permission-kick_members')).getByRole('switch');
    fireEvent.click(toggle);
    fireEvent.click(toggle);
    expect(screen.getByTestId('role-unsaved')).toBeTruthy();
    fireEvent.click(screen.getByTestId('role-@everyone'));
    expect(screen.queryByTestId('role-unsaved')).toBeNull();
    expect(screen.getByTestId('role-name')).toBeTruthy(); // back on the display tab
  });

  it('selects the first remaining role after deleting the selected one', async () => {
    await openEditor();
    fireEvent.click(screen.getByTestId('delete-role'));
    await act(async () => undefined);
    expect(rolesApi.remove).toHaveBeenCalledWith('s1', 'mod');
    expect(screen.queryByTestId('role-Mod')).toBeNull();
    expect(screen.getByTestId('role-detail').textContent).toContain('@everyone');
  });
});
