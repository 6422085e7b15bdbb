import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiRequestError, authApi } from '../../core/api';
import type { Digits } from './codeBoxes';
import { verifyCode } from './verifyCode';

const digits = (code: string) => code.split('') as unknown as Digits;
const describeKey = (key: string) => `text of ${key}`;

describe('verifyCode', () => {
  beforeEach(() => vi.restoreAllMocks());

  it('refuses an incomplete code with its validation text, without asking the service', async () => {
    const ask = vi.spyOn(authApi, 'verifyOtp');
    expect(await verifyCode('a@b.co', digits('12345 '), 'reset', describeKey)).toEqual({
      ok: false,
      message: 'text of validation.code',
    });
    expect(ask).not.toHaveBeenCalled();
  });

  it('answers the verification token of an accepted code', async () => {
    const ask = vi.spyOn(authApi, 'verifyOtp').mockResolvedValue({ verificationToken: 'vt-1' } as never);
    expect(await verifyCode('a@b.co', digits('123456'), 'register', describeKey)).toEqual({
      ok: true,
      verificationToken: 'vt-1',
    });
    expect(ask).toHaveBeenCalledWith({ email: 'a@b.co', code: '123456', type: 'register' });
  });

  it("shows the service's message when it refuses the code", async () => {
    const refusal = new ApiRequestError('400', {
      status: 400,
      data: { statusCode: 400, message: 'Invalid or expired code' },
    } as never);
    vi.spyOn(authApi, 'verifyOtp').mockRejectedValue(refusal);
    expect(await verifyCode('a@b.co', digits('123456'), 'reset', describeKey)).toEqual({
      ok: false,
      message: 'Invalid or expired code',
    });
  });
});
