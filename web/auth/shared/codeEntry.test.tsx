import { act, fireEvent, renderHook, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { sessionStore } from '../../core/session';
import { API, server } from '../../test/server';
import { VerifyLoginScreen } from '../login/VerifyLoginScreen';
import { renderRoute } from '../testing';
import { useCodeEntry } from './useCodeEntry';

const session = {
  accessToken: 'access',
  refreshToken: 'refresh',
  user: { id: 'u1', email: 'an@lumora.vn', role: 'student', org: null },
};

// The store keeps the signed-in session in memory beyond the cleared local storage.
afterEach(() => sessionStore.clear());

let profileLoads = 0;

function verifyCalls(reply: () => Response) {
  const codes: string[] = [];
  profileLoads = 0;
  server.use(
    http.get('http://127.0.0.1:3006/dev/geo/json/', () => HttpResponse.json({})),
    http.get(`${API}/me`, () => {
      profileLoads += 1;
      return HttpResponse.json({ data: { status: 'active' } });
    }),
    http.post(`${API}/auth/sessions/verify-otp`, async ({ request }) => {
      codes.push(((await request.json()) as { otp: string }).otp);
      return reply();
    }),
  );
  return codes;
}

function openCodeScreen() {
  return renderRoute('/verify-login', <VerifyLoginScreen />, { state: { email: 'an@lumora.vn' } });
}

describe('code entry', { timeout: 20_000 }, () => {
  it('verifies a pasted six-digit code once and signs in', async () => {
    const codes = verifyCalls(() => HttpResponse.json({ data: session }));
    const user = userEvent.setup();
    openCodeScreen();
    const input = screen.getByLabelText('Mã xác thực 6 chữ số');
    expect(input).toHaveFocus();
    await user.paste('123456');
    expect(await screen.findByTestId('landed')).toHaveTextContent('/');
    expect(codes).toEqual(['123456']);
    await waitFor(() => expect(profileLoads).toBeGreaterThan(0));
    expect(JSON.parse(localStorage.getItem('lumora.session') ?? 'null')).toMatchObject({
      accessToken: 'access',
    });
  });

  it('refuses letters', async () => {
    const user = userEvent.setup();
    openCodeScreen();
    const input = screen.getByLabelText('Mã xác thực 6 chữ số');
    await user.type(input, '12a');
    expect(input).toHaveValue('12');
    await user.paste('abcdef');
    expect(input).toHaveValue('12');
    expect(screen.getByRole('button', { name: 'Xác thực' })).toBeDisabled();
  });

  it('empties the boxes after a failed code and waits for six new digits', async () => {
    const codes = verifyCalls(() =>
      HttpResponse.json({ message: 'Invalid or expired code' }, { status: 422 }),
    );
    const user = userEvent.setup();
    openCodeScreen();
    const input = screen.getByLabelText('Mã xác thực 6 chữ số');
    await user.paste('654321');
    expect(await screen.findByRole('alert')).toHaveTextContent(
      'Mã xác thực không đúng hoặc đã hết hạn.',
    );
    await waitFor(() => expect(input).toHaveValue(''));
    const submit = screen.getByRole('button', { name: 'Xác thực' });
    expect(submit).toBeDisabled();
    await user.type(input, '12345');
    expect(submit).toBeDisabled();
    expect(codes).toEqual(['654321']);
  });

  it('sends one verification for two completions in the same moment', async () => {
    let finish: (ok: boolean) => void = () => {};
    const verify = vi.fn(() => new Promise<boolean>((resolve) => (finish = resolve)));
    const { result } = renderHook(() => useCodeEntry(verify));
    act(() => {
      void result.current.submit('111111');
      void result.current.submit('111111');
    });
    expect(verify).toHaveBeenCalledTimes(1);
    await act(async () => finish(true));
    // Once the first has settled a new attempt is allowed again.
    act(() => void result.current.submit('222222'));
    expect(verify).toHaveBeenCalledTimes(2);
  });

  it('ignores a submit of fewer than six digits', () => {
    const verify = vi.fn(async () => true);
    const { result } = renderHook(() => useCodeEntry(verify));
    act(() => void result.current.submit('12345'));
    expect(verify).not.toHaveBeenCalled();
  });

  it('goes back to sign-in when opened without an address', async () => {
    renderRoute('/verify-login', <VerifyLoginScreen />);
    expect(await screen.findByTestId('landed')).toHaveTextContent('/login');
  });

  it('does not verify a second completion typed while the first is running', async () => {
    let release: () => void = () => {};
    const codes = verifyCalls(() => HttpResponse.json({ data: session }));
    server.use(
      http.post(`${API}/auth/sessions/verify-otp`, async ({ request }) => {
        codes.push(((await request.json()) as { otp: string }).otp);
        await new Promise<void>((resolve) => (release = resolve));
        return HttpResponse.json({ data: session });
      }),
    );
    openCodeScreen();
    const input = screen.getByLabelText('Mã xác thực 6 chữ số');
    fireEvent.input(input, { target: { value: '123456' } });
    fireEvent.submit(input.closest('form') as HTMLFormElement);
    await waitFor(() => expect(codes).toHaveLength(1));
    release();
    expect(await screen.findByTestId('landed')).toHaveTextContent('/');
    expect(codes).toEqual(['123456']);
    await waitFor(() => expect(profileLoads).toBeGreaterThan(0));
    await waitFor(() => expect(profileLoads).toBeGreaterThan(0));
  });
});
