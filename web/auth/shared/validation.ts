import { z } from 'zod';

export const emailField = z
  .string()
  .trim()
  .min(1, 'Vui lòng nhập email')
  .pipe(z.email('Email không hợp lệ'));

export const newPasswordField = z
  .string()
  .min(8, 'Mật khẩu phải có ít nhất 8 ký tự')
  .max(128, 'Mật khẩu không được vượt quá 128 ký tự');

export const fullNameField = z
  .string()
  .trim()
  .min(1, 'Vui lòng nhập họ và tên')
  .max(255, 'Họ và tên quá dài');

export const confirmationField = z.string().min(1, 'Vui lòng xác nhận mật khẩu');

export const MISMATCH = 'Mật khẩu xác nhận không khớp';
