import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { InviteInfo, Server } from '@kavrim/contract';
import { useServerStore } from '../../communities';
import { initI18n } from '../../core/i18n';

vi.mock('./renderingApi', () => ({
  renderingApi: { inviteInfo: vi.fn(), joinInvite: vi.fn(), linkPreview: vi.fn() },
}));
vi.mock('../../core/host', () => ({ isInHost: vi.fn(() => true), hostOpener: { openUrl: vi.fn(async () => null) } }));
const { renderingApi } = await import('./renderingApi');
const { hostOpener } = await import('../../core/host');
const { InviteCard } = await import('./InviteCard');
const { ImageViewer } = await import('./ImageViewer');
const { openExternal } = await import('./links');

const serverRecord = { id: 's9', name: 'Night Raid' } as Server;
const info: InviteInfo = {
  valid: true,
  code: 'abcdef',
  expiresAt: null,
  maxUses: null,
  uses: 0,
  server: { id: 's9', name: 'Night Raid', description: 'raids', iconUrl: null, memberCount: 3 },
};

function Where() {
  return <span data-testid="where">{useLocation().pathname}</span>;
}
const renderCard = () =>
  render(
    <MemoryRouter initialEntries={['/home']}>
      <InviteCard code="abcdef" />
      <Routes>
        <Route path="*" element={<Where />} />
      </Routes>
    </MemoryRouter>,
  );
const settle = () => act(async () => undefined);

afterEach(cleanup);
beforeEach(() => {
  initI18n('en');
  useServerStore.getState().reset();
  vi.mocked(renderingApi.inviteInfo).mockReset();
  vi.mocked(renderingApi.joinInvite).mockReset();
});

describe('invite card', () => {
  it.each([
    ['a failed look-up', () => Promise.reject(new Error('404'))],
    ['an answer marked not valid', () => Promise.resolve({ ...info, valid: false })],
  ])('shows the dead-invite text for %s', async (_name, answer) => {
    vi.mocked(renderingApi.inviteInfo).mockImplementation(answer);
    renderCard();
    await settle();
    expect(screen.getByTestId('invite-card').textContent).toBe('Invite expired or invalid');
  });

  it('joins, adds the server, makes it active and opens the channels', async () => {
    vi.mocked(renderingApi.inviteInfo).mockResolvedValue(info);
    vi.mocked(renderingApi.joinInvite).mockResolvedValue(serverRecord);
    renderCard();
    await settle();
    expect(screen.getByTestId('invite-card').textContent).toContain('3 Members');
    fireEvent.click(screen.getByRole('button', { name: 'Join' }));
    await settle();
    expect(useServerStore.getState().servers.map((s) => s.id)).toEqual(['s9']);
    expect(useServerStore.getState().activeServerId).toBe('s9');
    expect(screen.getByTestId('where').textContent).toBe('/channels');
    expect(screen.getByRole('button', { name: 'Go to Server' })).toBeTruthy();
  });

  it('a failed join turns the card invalid', async () => {
    vi.mocked(renderingApi.inviteInfo).mockResolvedValue(info);
    vi.mocked(renderingApi.joinInvite).mockRejectedValue(new Error('410'));
    renderCard();
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Join' }));
    await settle();
    expect(screen.getByTestId('invite-card').textContent).toBe('Invite expired or invalid');
  });
});

describe('image viewer', () => {
  it.each([
    ['ArrowRight', 2, 0],
    ['ArrowLeft', 0, 2],
    ['ArrowRight', 0, 1],
  ])('%s from %i goes to %i (wrapping)', (key, from, to) => {
    const onIndex = vi.fn();
    const images = ['a', 'b', 'c'].map((n) => ({ url: `https://cdn.example/${n}.png`, name: n }));
    render(<ImageViewer images={images} index={from} onIndex={onIndex} onClose={() => undefined} />);
    expect(screen.getByTestId('image-viewer-position').textContent).toBe(`${from + 1} / 3`);
    fireEvent.keyDown(window, { key });
    expect(onIndex).toHaveBeenCalledWith(to);
  });

  it('Escape and the backdrop close; the image does not', () => {
    const onClose = vi.fn();
    render(
      <ImageViewer
        images={[{ url: 'https://cdn.example/a.png', name: 'a' }]}
        index={0}
        onIndex={vi.fn()}
        onClose={onClose}
      />,
    );
    fireEvent.click(screen.getByRole('img'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: 'Escape' });
    fireEvent.click(screen.getByTestId('image-viewer'));
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});

describe('opening links', () => {
  it.each([
    ['https://a.example/x', 'https://a.example/x'],
    ['http://a.example', 'http://a.example/'],
    ['mailto:someone@a.example', 'mailto:someone@a.example'],
    ['javascript:alert(1)', null],
    ['JAVASCRIPT:alert(1)', null],
    ['data:text/html,<script>', null],
    ['file:///etc/passwd', null],
    ['kavrim://invite/abcdef', null],
    ['not a url', null],
  ])('%s opens %s', (url, opened) => {
    vi.mocked(hostOpener.openUrl).mockClear();
    openExternal(url);
    expect(vi.mocked(hostOpener.openUrl).mock.calls).toEqual(opened ? [[opened]] : []);
  });
});
