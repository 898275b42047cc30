import { z } from 'zod/mini';

export const emailField = z.pipe(
  z.string().check(z.trim(), z.minLength(1, 'Vui lòng nhập email')),
  z.email('Email không hợp lệ'),
);

export const newPasswordField = z
  .string()
  .check(
    z.minLength(8, 'Mật khẩu phải có ít nhất 8 ký tự'),
    z.maxLength(128, 'Mật khẩu không được vượt quá 128 ký tự'),
  );

export const fullNameField = z
  .string()
  .check(
    z.trim(),
    z.minLength(1, 'Vui lòng nhập họ và tên'),
    z.maxLength(255, 'Họ và tên quá dài'),
  );

export const confirmationField = z.string().check(z.minLength(1, 'Vui lòng xác nhận mật khẩu'));

export const MISMATCH = 'Mật khẩu xác nhận không khớp';
