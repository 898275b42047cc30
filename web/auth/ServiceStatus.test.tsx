import { render, screen } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { API, server } from '../test/server';
import { SignInScreen } from './SignInScreen';

describe('signed-out screen', () => {
  it.each([
    [
      'the service answers ok',
      () => HttpResponse.json({ data: { status: 'ok' } }),
      'Máy chủ: sẵn sàng',
    ],
    [
      'the service fails',
      () => HttpResponse.json({}, { status: 503 }),
      'Máy chủ: không kết nối được',
    ],
    ['the service is unreachable', () => HttpResponse.error(), 'Máy chủ: không kết nối được'],
  ])('shows the service state when %s', async (_name, reply, text) => {
    let auth: string | null = 'unset';
    server.use(
      http.get(`${API}/health`, ({ request }) => {
        auth = request.headers.get('Authorization');
        return reply();
      }),
    );
    render(<SignInScreen />);
    expect(screen.getByRole('heading', { name: 'Đăng nhập' })).toBeInTheDocument();
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(auth).toBeNull();
  });
});
