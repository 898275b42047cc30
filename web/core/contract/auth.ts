// Signed-out calls: sign-in with its code step, registration with e-mail verification, password
// recovery. The sign-in screens carry only these declarations.
import { z } from 'zod';
import { endpoint } from './endpoint.js';
import {
  calendarDate,
  deviceFields,
  emailField,
  fullNameField,
  newEmailField,
  newPasswordField,
  occupationField,
  optionalText,
  text,
} from './fields.js';
import { signedInSession } from './session.js';

const codeField = text().max(32);

export const startSignIn = endpoint({
  method: 'POST',
  path: '/auth/sessions',
  body: z.object({ email: emailField, password: text().min(1).max(1024), ...deviceFields }),
  response: z.object({ nextStep: z.string().optional() }),
});

export const verifySignInCode = endpoint({
  method: 'POST',
  path: '/auth/sessions/verify-otp',
  body: z.object({ email: emailField, otp: codeField, ...deviceFields }),
  response: signedInSession,
});

export const resendSignInCode = endpoint({
  method: 'POST',
  path: '/auth/sessions/resend-otp',
  body: z.object({ email: emailField }),
  response: z.null(),
});

export const registerAccount = endpoint({
  method: 'POST',
  path: '/auth/users',
  body: z.object({
    email: newEmailField,
    password: newPasswordField,
    fullName: fullNameField,
    dob: calendarDate.nullish(),
    occupation: occupationField,
    institution: optionalText(255, 'Institution'),
  }),
  response: z.object({ id: z.string(), email: z.string(), status: z.string() }),
});

export const verifyEmail = endpoint({
  method: 'POST',
  path: '/auth/users/verify-email',
  body: z.object({ email: emailField, otp: codeField }),
  response: z.object({ email: z.string(), status: z.string() }),
});

export const resendVerification = endpoint({
  method: 'POST',
  path: '/auth/users/resend-verification',
  body: z.object({ email: emailField }),
  response: z.null(),
});

export const forgotPassword = endpoint({
  method: 'POST',
  path: '/auth/password/forgot',
  body: z.object({ email: emailField }),
  response: z.null(),
});

export const verifyResetCode = endpoint({
  method: 'POST',
  path: '/auth/password/reset/verify',
  body: z.object({ email: emailField, otp: codeField }),
  response: z.object({ resetToken: z.string().min(1), expiresAt: z.string() }),
});

export const resetPassword = endpoint({
  method: 'POST',
  path: '/auth/password/reset',
  body: z.object({
    email: emailField,
    resetToken: text().min(1).max(512),
    newPassword: newPasswordField,
  }),
  response: z.null(),
});
