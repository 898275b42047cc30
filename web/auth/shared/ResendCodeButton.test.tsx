import { act, fireEvent, render, screen } from '@testing-library/react';
import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core/api';
import { ResendCodeButton } from './ResendCodeButton';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const tooMany = new ApiError({ statusCode: 429, error: 'TooMany', message: 'Too many requests' });

describe('resend button', () => {
  it.each([
    [
      'a successful resend',
      () => Promise.resolve(),
      'success',
      'Đã gửi lại mã xác thực. Vui lòng kiểm tra hộp thư.',
    ],
    [
      'a 429',
      () => Promise.reject(tooMany),
      'error',
      'Bạn đã yêu cầu quá nhiều lần. Vui lòng đợi một phút.',
    ],
    [
      'a failure outside the service',
      () => Promise.reject(new Error('x')),
      'error',
      'Không gửi lại được mã.',
    ],
  ] as const)(
    'is usable at once and locked for 60 s after %s',
    async (_name, onResend, kind, text) => {
      const shown = vi.spyOn(toast, kind);
      const action = vi.fn(onResend);
      render(<ResendCodeButton onResend={action} />);
      const button = screen.getByRole('button', { name: 'Gửi lại mã' });
      expect(button).toBeEnabled();

      await act(async () => fireEvent.click(button));
      expect(action).toHaveBeenCalledTimes(1);
      expect(shown).toHaveBeenCalledWith(text);
      expect(button).toHaveTextContent('Gửi lại mã sau 60s');
      expect(button).toBeDisabled();

      act(() => vi.advanceTimersByTime(59_000));
      expect(button).toHaveTextContent('Gửi lại mã sau 1s');
      expect(button).toBeDisabled();
      act(() => vi.advanceTimersByTime(1_000));
      expect(button).toHaveTextContent('Gửi lại mã');
      expect(button).toBeEnabled();
    },
  );

  it('stays disabled while the parent says so', () => {
    render(<ResendCodeButton onResend={() => Promise.resolve()} disabled />);
    expect(screen.getByRole('button', { name: 'Gửi lại mã' })).toBeDisabled();
  });
});
