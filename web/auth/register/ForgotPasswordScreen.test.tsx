import { dehydrate } from '@tanstack/react-query';
import { screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { API, server } from '../../test/server';
import { renderRoute } from '../testing';
import { ForgotPasswordScreen } from './ForgotPasswordScreen';

const TOKEN = 'reset-token-7f3a9c';

async function reachNewPasswordStep(resetReply: () => Response) {
  const resets: unknown[] = [];
  server.use(
    http.post(`${API}/auth/password/forgot`, () => HttpResponse.json({ data: null })),
    http.post(`${API}/auth/password/reset/verify`, () =>
      HttpResponse.json({ data: { resetToken: TOKEN, expiresAt: '2030-01-01T00:00:00Z' } }),
    ),
    http.post(`${API}/auth/password/reset`, async ({ request }) => {
      resets.push(await request.json());
      return resetReply();
    }),
  );
  const user = userEvent.setup();
  const view = renderRoute('/forgot-password', <ForgotPasswordScreen />);
  await user.type(screen.getByLabelText('Email'), 'an@lumora.vn');
  await user.click(screen.getByRole('button', { name: 'Gửi mã đặt lại' }));
  await screen.findByRole('heading', { name: 'Nhập mã đặt lại' });
  await user.paste('123456');
  await screen.findByRole('heading', { name: 'Mật khẩu mới' });
  return { ...view, user, resets };
}

async function submitNewPassword(user: ReturnType<typeof userEvent.setup>) {
  await user.type(screen.getByLabelText('Mật khẩu mới'), 'MatKhauMoi1');
  await user.type(screen.getByLabelText('Xác nhận mật khẩu'), 'MatKhauMoi1');
  await user.click(screen.getByRole('button', { name: 'Đặt lại mật khẩu' }));
}

describe('password recovery', { timeout: 20_000 }, () => {
  it('keeps the reset token out of the query cache and sends it with the new password', async () => {
    const { user, resets, queryClient } = await reachNewPasswordStep(() =>
      HttpResponse.json({ data: null }),
    );
    expect(JSON.stringify(dehydrate(queryClient))).not.toContain(TOKEN);
    expect(
      JSON.stringify(
        queryClient
          .getQueryCache()
          .getAll()
          .map((q) => q.state),
      ),
    ).not.toContain(TOKEN);

    await submitNewPassword(user);
    expect(await screen.findByTestId('landed')).toHaveTextContent('/login');
    expect(resets).toEqual([
      { email: 'an@lumora.vn', resetToken: TOKEN, newPassword: 'MatKhauMoi1' },
    ]);
  });

  it('starts over from an empty e-mail step when the reset session has expired', async () => {
    const { user } = await reachNewPasswordStep(() =>
      HttpResponse.json({ message: 'Invalid or expired reset token' }, { status: 422 }),
    );
    await submitNewPassword(user);
    expect(await screen.findByRole('heading', { name: 'Quên mật khẩu' })).toBeInTheDocument();
    expect(screen.getByLabelText('Email')).toHaveValue('');
    expect(
      await screen.findByText('Phiên đặt lại đã hết hạn. Vui lòng thử lại.'),
    ).toBeInTheDocument();
  });
});
