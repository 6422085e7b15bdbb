import { useRef, type ClipboardEvent, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { backspace, CODE_LENGTH, paste, typeDigit, type Digits } from './codeBoxes';

interface Props {
  digits: Digits;
  onChange(digits: Digits): void;
  /** Enter in any box. */
  onSubmit?(): void;
  disabled?: boolean;
}

/** Six one-digit boxes for an e-mailed code. */
export function CodeBoxes({ digits, onChange, onSubmit, disabled }: Props) {
  const { t } = useTranslation();
  const boxes = useRef<(HTMLInputElement | null)[]>([]);
  const focus = (index: number) => {
    const box = boxes.current[index];
    box?.focus();
    box?.select();
  };

  const onKeyDown = (index: number) => (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Backspace') {
      event.preventDefault();
      const result = backspace(digits, index);
      onChange(result.digits);
      focus(result.focus);
    } else if (event.key === 'ArrowLeft') {
      event.preventDefault();
      focus(Math.max(0, index - 1));
    } else if (event.key === 'ArrowRight') {
      event.preventDefault();
      focus(Math.min(CODE_LENGTH - 1, index + 1));
    } else if (event.key === 'Enter') {
      onSubmit?.();
    } else if (event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey) {
      event.preventDefault();
      const result = typeDigit(digits, index, event.key);
      if (result.digits !== digits) onChange(result.digits);
      focus(result.focus);
    }
  };

  const onPaste = (event: ClipboardEvent<HTMLInputElement>) => {
    event.preventDefault();
    const result = paste(event.clipboardData.getData('text'));
    if (!result) return;
    onChange(result.digits);
    focus(result.focus);
  };

  return (
    <div className="auth-code-boxes" role="group" aria-label={t('otp.codeLabel')}>
      {digits.map((digit, index) => (
        <input
          key={index}
          ref={(el) => {
            boxes.current[index] = el;
          }}
          className="auth-code-box"
          data-testid={`code-box-${index}`}
          inputMode="numeric"
          autoComplete={index === 0 ? 'one-time-code' : 'off'}
          maxLength={1}
          value={digit}
          disabled={disabled}
          autoFocus={index === 0}
          onKeyDown={onKeyDown(index)}
          onPaste={onPaste}
          // Typing is handled on key down; this keeps mobile keyboards and autofill working.
          onChange={(event) => {
            const value = event.target.value.replace(/[^0-9]/g, '');
            if (value.length > 1) {
              const result = paste(value);
              if (result) {
                onChange(result.digits);
                focus(result.focus);
              }
            } else if (value.length === 1) {
              const result = typeDigit(digits, index, value);
              onChange(result.digits);
              focus(result.focus);
            }
          }}
        />
      ))}
    </div>
  );
}
