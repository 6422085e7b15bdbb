import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { initI18n } from '../../core/i18n';
import { useDialogService } from '../../core/dialog';
import { DialogHost } from './DialogHost';

// The Turkish labels are the quoted ones ("Tamam", "Evet", ...).
beforeAll(() => initI18n('tr'));

afterEach(() => {
  act(() => useDialogService.getState().closeDialog());
  cleanup();
});

function open<T>(show: () => Promise<T>) {
  render(<DialogHost />);
  let answer: Promise<T> = Promise.resolve(undefined as T);
  act(() => {
    answer = show();
  });
  return answer;
}

const dialog = () => useDialogService.getState();
const card = () => document.querySelector('.dialog-card') as HTMLElement;

describe('dialog host', () => {
  it.each([
    ['Enter', (el: HTMLElement) => fireEvent.keyDown(el, { key: 'Enter' })],
    ['Escape', (el: HTMLElement) => fireEvent.keyDown(el, { key: 'Escape' })],
    ['backdrop click', () => fireEvent.mouseDown(screen.getByTestId('dialog-backdrop'))],
  ])('closes an alert on %s', async (_how, act_) => {
    const answer = open(() => dialog().showAlert('Bilgi', 'Kaydedildi'));
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Tamam' }));
    act(() => void act_(card()));
    await expect(answer).resolves.toBeUndefined();
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });

  it.each<[string, (el: HTMLElement) => void, boolean]>([
    ['Escape', (el) => fireEvent.keyDown(el, { key: 'Escape' }), false],
    ['backdrop click', () => fireEvent.mouseDown(screen.getByTestId('dialog-backdrop')), false],
    ['"Hayır"', () => fireEvent.click(screen.getByRole('button', { name: 'Hayır' })), false],
    ['"Evet"', () => fireEvent.click(screen.getByRole('button', { name: 'Evet' })), true],
  ])('a confirm answered by %s', async (_how, act_, expected) => {
    const answer = open(() => dialog().showConfirm('Onay', 'Mesaj silinsin mi?'));
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Evet' }));
    act(() => act_(card()));
    await expect(answer).resolves.toBe(expected);
  });

  it('a click inside the card does not dismiss it', () => {
    open(() => dialog().showConfirm('Onay', 'Emin misin?'));
    fireEvent.mouseDown(screen.getByText('Emin misin?'));
    expect(dialog().dialog).not.toBeNull();
  });

  it.each<[string, (input: HTMLElement) => void, string | null]>([
    ['Enter', (input) => fireEvent.keyDown(input, { key: 'Enter' }), 'Ada Lovelace'],
    ['"Tamam"', () => fireEvent.click(screen.getByRole('button', { name: 'Tamam' })), 'Ada Lovelace'],
    ['Escape', (input) => fireEvent.keyDown(input, { key: 'Escape' }), null],
    ['"İptal"', () => fireEvent.click(screen.getByRole('button', { name: 'İptal' })), null],
    ['backdrop click', () => fireEvent.mouseDown(screen.getByTestId('dialog-backdrop')), null],
  ])('a prompt answered by %s', async (_how, act_, expected) => {
    const answer = open(() => dialog().showPrompt('Giriş', 'Adın?', 'Ada'));
    const input = screen.getByRole('textbox');
    expect(document.activeElement).toBe(input);
    expect((input as HTMLInputElement).value).toBe('Ada');
    fireEvent.change(input, { target: { value: 'Ada Lovelace' } });
    act(() => act_(input));
    await expect(answer).resolves.toBe(expected);
  });
});
