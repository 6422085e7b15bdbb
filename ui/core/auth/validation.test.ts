import { describe, expect, it } from 'vitest';
import {
  checkCode,
  checkEmail,
  checkLoginPassword,
  checkNewPassword,
  checkRepeat,
  checkUsername,
  normalizeCode,
} from './validation';

describe('sign-in form rules', () => {
  it.each([
    ['a@b.co', null],
    ['first.last+tag@sub.example.com', null],
    ['a@b', 'validation.email'],
    ['a b@c.de', 'validation.email'],
    ['@b.co', 'validation.email'],
    ['a@@b.co', 'validation.email'],
    [' a@b.co', 'validation.email'],
    ['', 'validation.email'],
  ])('e-mail %j', (value, expected) => expect(checkEmail(value)).toBe(expected));

  it.each([
    ['Secret12', null],
    ['Secret1', 'validation.password'],
    ['secret12', 'validation.password'],
    ['SECRET12', 'validation.password'],
    ['SecretAb', 'validation.password'],
  ])('new password %j', (value, expected) => expect(checkNewPassword(value)).toBe(expected));

  it.each([
    ['abc', null],
    ['A_b_9'.padEnd(32, 'x'), null],
    ['ab', 'validation.username'],
    ['x'.repeat(33), 'validation.username'],
    ['bad-name', 'validation.username'],
    ['çay', 'validation.username'],
  ])('username %j', (value, expected) => expect(checkUsername(value)).toBe(expected));

  it.each([
    ['123456', null],
    ['123 456', null],
    [' 1 2 3 4 5 6 ', null],
    ['12345', 'validation.code'],
    ['1234567', 'validation.code'],
  ])('code %j', (value, expected) => expect(checkCode(value)).toBe(expected));

  it('sends a code typed with a blank as six digits', () => {
    expect(normalizeCode('123 456')).toBe('123456');
  });

  it('needs a sign-in password and an equal repeat', () => {
    expect(checkLoginPassword('')).toBe('validation.passwordRequired');
    expect(checkLoginPassword(' ')).toBeNull();
    expect(checkRepeat('Secret12', 'Secret13')).toBe('validation.passwordMismatch');
    expect(checkRepeat('Secret12', 'Secret12')).toBeNull();
  });
});
