import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it } from 'vitest';
import { forgetDeviceId } from '../../core/device/deviceId';
import { forgetShellStores } from '../../core/shell/store';
import { installFakeBridge } from '../../test/fakeBridge';
import { API, server } from '../../test/server';
import { installVaultBridge, renderRoute } from '../testing';
import { LoginScreen } from './LoginScreen';
import { REMEMBERED_LOGINS_KEY } from './rememberedLogins';

const KEEP = 'Ghi nhớ mật khẩu trên thiết bị này';

function rememberAddresses(...emails: string[]) {
  localStorage.setItem(REMEMBERED_LOGINS_KEY, JSON.stringify(emails.map((email) => ({ email }))));
}

beforeEach(() => {
  // The location lookup of the device block.
  server.use(http.get('http://127.0.0.1:3006/dev/geo/json/', () => HttpResponse.json({})));
});

describe('keeping passwords', { timeout: 20_000 }, () => {
  it.each([
    ['outside the shell', () => undefined],
    ['when the vault answers an error', () => void installVaultBridge({}, true)],
  ])('hides the check box %s', async (_name, setup) => {
    setup();
    rememberAddresses('an@lumora.vn');
    renderRoute('/login', <LoginScreen />);
    expect(await screen.findByLabelText('Email')).toHaveValue('an@lumora.vn');
    // Give the vault probe its answer before looking.
    await waitFor(() => expect(screen.getByLabelText('Mật khẩu')).toHaveValue(''));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(screen.queryByLabelText(KEEP)).not.toBeInTheDocument();
  });

  it('starts from the newest entry with its vault password and the box ticked', async () => {
    installVaultBridge({ 'an@lumora.vn': 'mat-khau-an' });
    rememberAddresses('An@Lumora.vn', 'binh@lumora.vn');
    renderRoute('/login', <LoginScreen />);
    expect(await screen.findByLabelText(KEEP)).toBeChecked();
    expect(screen.getByLabelText('Email')).toHaveValue('An@Lumora.vn');
    expect(screen.getByLabelText('Mật khẩu')).toHaveValue('mat-khau-an');
  });
});

describe('a vault that refuses the password', { timeout: 20_000 }, () => {
  it('says the password was not kept and goes on to the code', async () => {
    // The shell's store keeps the device identity; its vault reads but will not keep a password.
    forgetDeviceId();
    forgetShellStores();
    const stores = installFakeBridge();
    const vault = installVaultBridge();
    const vaultBridge = window.__LUMORA_BRIDGE__!;
    window.__LUMORA_BRIDGE__ = {
      invoke(command, args) {
        if (command.startsWith('plugin:store|')) return stores.invoke(command, args);
        if (command === 'credential_store') return Promise.reject('keyring prompt dismissed');
        return vaultBridge.invoke(command, args);
      },
    };
    server.use(
      http.post(`${API}/auth/sessions`, () =>
        HttpResponse.json({ data: { nextStep: 'verify-otp' } }),
      ),
    );
    const user = userEvent.setup();
    renderRoute('/login', <LoginScreen />);
    await user.click(await screen.findByLabelText(KEEP));
    await user.type(screen.getByLabelText('Email'), 'an@lumora.vn');
    await user.type(screen.getByLabelText('Mật khẩu'), 'Lumora@123');
    await user.click(screen.getByRole('button', { name: 'Tiếp tục' }));

    expect(await screen.findByTestId('landed')).toHaveTextContent('/verify-login');
    expect(await screen.findByText('Không lưu được mật khẩu trên máy này.')).toBeInTheDocument();
    expect(vault.secrets.size).toBe(0);
    expect(localStorage.getItem(REMEMBERED_LOGINS_KEY)).toContain('an@lumora.vn');
  });
});

describe('e-mail suggestions', { timeout: 20_000 }, () => {
  it('lists other remembered addresses, fills the chosen one and forgets a removed one', async () => {
    const vault = installVaultBridge({ 'binh@lumora.vn': 'mk-binh' });
    rememberAddresses('an@lumora.vn', 'binh@lumora.vn', 'chi@truong.edu.vn');
    const user = userEvent.setup();
    renderRoute('/login', <LoginScreen />);
    await screen.findByLabelText(KEEP);

    const email = screen.getByLabelText('Email');
    await user.clear(email);
    await user.type(email, ' LUMORA');
    const list = screen.getByRole('group', { name: 'Email đã dùng' });
    expect(list).toHaveTextContent('an@lumora.vn');
    expect(list).toHaveTextContent('binh@lumora.vn');
    expect(list).not.toHaveTextContent('chi@truong.edu.vn');

    await user.click(screen.getByRole('button', { name: 'Xoá an@lumora.vn khỏi gợi ý' }));
    expect(list).not.toHaveTextContent('an@lumora.vn');
    expect(localStorage.getItem(REMEMBERED_LOGINS_KEY)).not.toContain('an@lumora.vn');

    await user.click(screen.getByRole('button', { name: 'binh@lumora.vn' }));
    expect(email).toHaveValue('binh@lumora.vn');
    await waitFor(() => expect(screen.getByLabelText('Mật khẩu')).toHaveValue('mk-binh'));
    expect(screen.getByLabelText(KEEP)).toBeChecked();
    expect(screen.queryByRole('group', { name: 'Email đã dùng' })).not.toBeInTheDocument();
    expect(vault.calls).toContain('credential_read binh@lumora.vn');
  });
});

describe('signing in', { timeout: 20_000 }, () => {
  it('validates on submit with one message under each field', async () => {
    const user = userEvent.setup();
    renderRoute('/login', <LoginScreen />);
    await user.click(screen.getByRole('button', { name: 'Tiếp tục' }));
    expect(await screen.findByText('Vui lòng nhập email')).toBeInTheDocument();
    expect(screen.getByText('Vui lòng nhập mật khẩu')).toBeInTheDocument();
    await user.type(screen.getByLabelText('Email'), 'khong-phai-email');
    await user.click(screen.getByRole('button', { name: 'Tiếp tục' }));
    expect(await screen.findByText('Email không hợp lệ')).toBeInTheDocument();
  });

  it.each([
    [
      'a 401 for an account not yet approved',
      () => HttpResponse.json({ message: 'Account is not yet approved' }, { status: 401 }),
      { landed: '/pending-approval {"email":"an@lumora.vn"}' },
    ],
    [
      'a 401 for a suspended account',
      () => HttpResponse.json({ message: 'Account is suspended' }, { status: 401 }),
      { alert: 'Tài khoản của bạn đã bị tạm khoá. Vui lòng liên hệ quản trị viên.' },
    ],
    [
      'any other 401',
      () => HttpResponse.json({ message: 'Invalid credentials' }, { status: 401 }),
      { alert: 'Email hoặc mật khẩu không đúng.' },
    ],
    [
      'another service error',
      () => HttpResponse.json({ message: 'Device limit reached' }, { status: 403 }),
      { alert: 'Device limit reached' },
    ],
    [
      'an unreachable service',
      () => HttpResponse.error(),
      { alert: 'Không thể kết nối tới máy chủ. Vui lòng thử lại.' },
    ],
    [
      'success',
      () => HttpResponse.json({ data: { nextStep: 'verify-otp' } }),
      { landed: '/verify-login {"email":"an@lumora.vn"}' },
    ],
    [
      'an address not verified yet',
      () => HttpResponse.json({ data: { nextStep: 'verify-email' } }),
      { landed: '/verify-email {"email":"an@lumora.vn"}' },
    ],
  ])('handles %s', async (_name, reply, outcome) => {
    let sent: Record<string, unknown> | undefined;
    let authorization: string | null = 'unset';
    server.use(
      http.post(`${API}/auth/sessions`, async ({ request }) => {
        sent = (await request.json()) as Record<string, unknown>;
        authorization = request.headers.get('Authorization');
        return reply();
      }),
    );
    const user = userEvent.setup();
    renderRoute('/login', <LoginScreen />);
    await user.type(screen.getByLabelText('Email'), '  an@lumora.vn ');
    await user.type(screen.getByLabelText('Mật khẩu'), 'Lumora@123');
    await user.click(screen.getByRole('button', { name: 'Tiếp tục' }));

    if ('alert' in outcome) {
      expect(await screen.findByRole('alert')).toHaveTextContent(outcome.alert);
    } else {
      expect(await screen.findByTestId('landed')).toHaveTextContent(outcome.landed);
    }
    expect(sent).toMatchObject({
      email: 'an@lumora.vn',
      password: 'Lumora@123',
      deviceType: 'desktop',
      deviceName: 'Lumora Learning Desktop',
    });
    expect(authorization).toBeNull();
  });
});
