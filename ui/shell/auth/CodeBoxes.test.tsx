import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { CodeBoxes } from './CodeBoxes';
import { backspace, emptyDigits, paste, typeDigit } from './codeBoxes';

describe('code box rules', () => {
  it.each([
    ['six digits', '123456', ['1', '2', '3', '4', '5', '6'], 5],
    ['letters, a hyphen and six digits', 'ab12-34cd56', ['1', '2', '3', '4', '5', '6'], 5],
    ['more than six digits', '98765432', ['9', '8', '7', '6', '5', '4'], 5],
    ['three digits', 'x1 2 3', ['1', '2', '3', '', '', ''], 3],
  ])('paste of %s', (_name, text, digits, focus) => {
    expect(paste(text)).toEqual({ digits, focus });
  });

  it('ignores a paste without digits', () => {
    expect(paste('abc-')).toBeNull();
  });

  it('types digits only and moves on, staying on the last box', () => {
    let state = { digits: emptyDigits(), focus: 0 };
    state = typeDigit(state.digits, 0, 'a');
    expect(state).toEqual({ digits: emptyDigits(), focus: 0 });
    state = typeDigit(state.digits, 0, '4');
    expect(state.focus).toBe(1);
    expect(typeDigit(['1', '2', '3', '4', '5', ''], 5, '6')).toEqual({
      digits: ['1', '2', '3', '4', '5', '6'],
      focus: 5,
    });
  });

  it('Backspace clears the box, or the previous one when empty', () => {
    expect(backspace(['1', '2', '', '', '', ''], 1)).toEqual({ digits: ['1', '', '', '', '', ''], focus: 1 });
    expect(backspace(['1', '2', '', '', '', ''], 2)).toEqual({ digits: ['1', '', '', '', '', ''], focus: 1 });
    expect(backspace(emptyDigits(), 0)).toEqual({ digits: emptyDigits(), focus: 0 });
  });
});

function Harness() {
  const [digits, setDigits] = useState(emptyDigits);
  return (
    <>
      <CodeBoxes digits={digits} onChange={setDigits} />
      <output data-testid="value">{digits.join('')}</output>
    </>
  );
}

describe('CodeBoxes', () => {
  afterEach(cleanup);
  const box = (i: number) => screen.getByTestId(`code-box-${i}`) as HTMLInputElement;

  it('fills from the first box on paste and focuses after the last pasted digit', () => {
    render(<Harness />);
    fireEvent.paste(box(2), { clipboardData: { getData: () => 'Code: 12-34' } });
    expect(screen.getByTestId('value').textContent).toBe('1234');
    expect(document.activeElement).toBe(box(4));
  });

  it('moves with typing, Backspace and the arrow keys', () => {
    render(<Harness />);
    box(0).focus();
    fireEvent.keyDown(box(0), { key: '7' });
    expect(document.activeElement).toBe(box(1));
    fireEvent.keyDown(box(1), { key: 'x' });
    fireEvent.keyDown(box(1), { key: '8' });
    expect(screen.getByTestId('value').textContent).toBe('78');
    fireEvent.keyDown(box(2), { key: 'Backspace' });
    expect(screen.getByTestId('value').textContent).toBe('7');
    expect(document.activeElement).toBe(box(1));
    fireEvent.keyDown(box(1), { key: 'ArrowLeft' });
    expect(document.activeElement).toBe(box(0));
    fireEvent.keyDown(box(0), { key: 'ArrowRight' });
    expect(document.activeElement).toBe(box(1));
  });
});
