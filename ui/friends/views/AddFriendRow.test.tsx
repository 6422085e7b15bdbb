import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AddFriendRow } from './AddFriendRow';

afterEach(cleanup);

describe('the add-friend row', () => {
  it.each([
    ['', true],
    ['    ', true],
    [' bob ', false],
  ])('with %j the button is disabled: %s', (text, disabled) => {
    render(<AddFriendRow />);
    fireEvent.change(screen.getByTestId('add-friend-input'), { target: { value: text } });
    expect((screen.getByTestId('add-friend-send') as HTMLButtonElement).disabled).toBe(disabled);
  });
});
