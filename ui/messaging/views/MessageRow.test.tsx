import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initI18n } from '../../core/i18n';
import { msg } from '../store/testMessages';
import type { Message } from '../types';
import { MessageRow, type MessageRowActions } from './MessageRow';

afterEach(cleanup);
beforeEach(() => initI18n('en'));

function renderRow(message: Message, own: boolean, pinning = true) {
  const actions: MessageRowActions = {
    reply: vi.fn(),
    edit: vi.fn(),
    remove: vi.fn(),
    react: vi.fn(),
    ...(pinning ? { togglePin: vi.fn() } : {}),
  };
  render(
    <MemoryRouter>
      <MessageRow
        message={message}
        sender={{ name: 'Ada', avatarUrl: null }}
        compact={false}
        day={null}
        own={own}
        currentUserId="u1"
        now={new Date(message.createdAt)}
        actions={actions}
      />
    </MemoryRouter>,
  );
  return actions;
}

const menuItems = () =>
  within(screen.getByTestId('message-menu'))
    .getAllByRole('menuitem')
    .map((b) => b.textContent);

describe('message context menu', () => {
  it.each([
    [true, ['Reply', 'Copy text', 'Edit message', 'Delete message']],
    [false, ['Reply', 'Copy text']],
  ])('own message %s offers %o', (own, items) => {
    renderRow(msg(1, { content: 'hello **there**' }), own);
    fireEvent.contextMenu(screen.getByTestId('message-text'));
    expect(menuItems()).toEqual(items);
  });

  it('copies the content as written, replies with the shown name, and closes after an item', () => {
    const writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    const message = msg(2, { content: 'hello **there**' });
    const actions = renderRow(message, false);
    fireEvent.contextMenu(screen.getByTestId('message-text'));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Copy text' }));
    expect(writeText).toHaveBeenCalledWith('hello **there**');
    expect(screen.queryByTestId('message-menu')).toBeNull();
    fireEvent.contextMenu(screen.getByTestId('message-text'));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Reply' }));
    expect(actions.reply).toHaveBeenCalledWith(message, 'Ada');
  });

  it.each([
    [true, ['Reply', 'Pin', 'Edit', 'Delete']],
    [false, ['Reply', 'Edit', 'Delete']],
  ])('the toolbar offers pinning only where the view can pin (%s)', (pinning, labels) => {
    renderRow(msg(4), true, pinning);
    const toolbar = screen.getByRole('toolbar');
    expect(
      within(toolbar)
        .getAllByRole('button')
        .map((b) => b.textContent)
        .filter((l) => /^[A-Z]/.test(l ?? '')),
    ).toEqual(labels);
  });

  it('a deleted message is one line and offers no menu', () => {
    renderRow(msg(3, { isDeleted: true }), true);
    expect(screen.getByTestId('message').textContent).toContain('This message was deleted');
    fireEvent.contextMenu(screen.getByText('This message was deleted'));
    expect(screen.queryByTestId('message-menu')).toBeNull();
  });
});
