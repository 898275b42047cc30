// Signed-out calls: sign-in with its code step, registration with e-mail verification, password
// recovery. The sign-in screens carry only these declarations.
import { z } from 'zod/mini';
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

const codeField = text().check(z.maxLength(32));

export const startSignIn = endpoint({
  method: 'POST',
  path: '/auth/sessions',
  body: z.object({
    email: emailField,
    password: text().check(z.minLength(1), z.maxLength(1024)),
    ...deviceFields,
  }),
  response: z.object({ nextStep: z.optional(z.string()) }),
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
    dob: z.nullish(calendarDate),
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
  response: z.object({ resetToken: z.string().check(z.minLength(1)), expiresAt: z.string() }),
});

export const resetPassword = endpoint({
  method: 'POST',
  path: '/auth/password/reset',
  body: z.object({
    email: emailField,
    resetToken: text().check(z.minLength(1), z.maxLength(512)),
    newPassword: newPasswordField,
  }),
  response: z.null(),
});
