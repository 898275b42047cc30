import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { API, server } from '../../test/server';
import { renderRoute } from '../testing';
import { customChoice, matchInstitutions } from './InstitutionPicker';
import { RegisterScreen } from './RegisterScreen';
import { VerifyEmailScreen } from './VerifyEmailScreen';

async function fillAndSubmit(password: string, confirmation = password) {
  const user = userEvent.setup();
  const fill = async (label: string, value: string) => {
    await user.click(screen.getByLabelText(label));
    await user.paste(value);
  };
  await fill('Họ và tên', 'Nguyễn An');
  await fill('Email', 'an@lumora.vn');
  await fill('Mật khẩu', password);
  await fill('Xác nhận mật khẩu', confirmation);
  await user.click(screen.getByRole('button', { name: 'Đăng ký' }));
}

function fieldOf(label: string) {
  return screen.getByLabelText(label).closest('div.grid') as HTMLElement;
}

describe('registration form', { timeout: 20_000 }, () => {
  it.each([
    ['7 characters', 'a'.repeat(7), 'Mật khẩu', 'Mật khẩu phải có ít nhất 8 ký tự'],
    ['129 characters', 'a'.repeat(129), 'Mật khẩu', 'Mật khẩu không được vượt quá 128 ký tự'],
  ])('refuses a password of %s', async (_name, password, field, message) => {
    renderRoute('/register', <RegisterScreen />);
    await fillAndSubmit(password);
    expect(await within(fieldOf(field)).findByText(message)).toBeInTheDocument();
  });

  it('shows a mismatching confirmation under the confirmation only', async () => {
    renderRoute('/register', <RegisterScreen />);
    await fillAndSubmit('MatKhau123', 'MatKhau124');
    expect(
      await within(fieldOf('Xác nhận mật khẩu')).findByText('Mật khẩu xác nhận không khớp'),
    ).toBeInTheDocument();
    expect(within(fieldOf('Mật khẩu')).queryByText(/khớp/)).not.toBeInTheDocument();
  });

  it('sends no occupation, institution or birth date when none was given', async () => {
    let body: unknown;
    server.use(
      http.post(`${API}/auth/users`, async ({ request }) => {
        body = await request.json();
        return HttpResponse.json(
          { data: { id: 'u9', email: 'an@lumora.vn', status: 'pending' } },
          { status: 201 },
        );
      }),
    );
    renderRoute('/register', <RegisterScreen />);
    await fillAndSubmit('MatKhau123');
    expect(await screen.findByTestId('landed')).toHaveTextContent(
      '/verify-email {"email":"an@lumora.vn"}',
    );
    expect(body).toEqual({ email: 'an@lumora.vn', fullName: 'Nguyễn An', password: 'MatKhau123' });
  });

  it('puts a taken address under the e-mail field', async () => {
    server.use(
      http.post(`${API}/auth/users`, () =>
        HttpResponse.json({ message: 'Email already registered' }, { status: 409 }),
      ),
    );
    renderRoute('/register', <RegisterScreen />);
    await fillAndSubmit('MatKhau123');
    expect(
      await within(fieldOf('Email')).findByText('Email này đã được đăng ký.'),
    ).toBeInTheDocument();
  });

  it('sends a direct visit of the e-mail code screen to registration', async () => {
    renderRoute('/verify-email', <VerifyEmailScreen />);
    expect(await screen.findByTestId('landed')).toHaveTextContent('/register');
  });
});

describe('institution choices', () => {
  const names = ['Trường Đại học Bách khoa', 'Đại học Cần Thơ', 'Công ty Vi mạch Sao Mai'];

  it.each([
    ['', names],
    ['  ĐẠI HỌC ', ['Trường Đại học Bách khoa', 'Đại học Cần Thơ']],
    ['sao mai', ['Công ty Vi mạch Sao Mai']],
    ['không có', []],
  ])('filters by %j', (text, expected) => {
    expect(matchInstitutions(names, text)).toEqual(expected);
  });

  it.each([
    ['Trường Tự Đặt ', 'Trường Tự Đặt'],
    ['đại học cần thơ', null],
    ['   ', null],
  ])('offers the typed %j as its own choice: %j', (text, expected) => {
    expect(customChoice(names, text)).toBe(expected);
  });
});
