import { z } from 'zod';

const deviceText = z.string().trim().max(200).nullish();

/** Device fields that accompany every sign-in. */
export const deviceFields = {
  deviceType: deviceText,
  deviceName: deviceText,
  deviceId: deviceText,
  location: deviceText,
};

export const emailField = z.string().trim().min(1).max(320);

export function deviceOf(body: {
  deviceType?: string | null | undefined;
  deviceName?: string | null | undefined;
  deviceId?: string | null | undefined;
  location?: string | null | undefined;
}) {
  return {
    deviceType: body.deviceType || null,
    deviceName: body.deviceName || null,
    deviceId: body.deviceId || null,
    location: body.location || null,
  };
}

/** An address a new account may be created for; lookups accept any text. */
export const newEmailField = emailField.regex(
  /^[^\s@]+@[^\s@]+\.[^\s@]+$/,
  'Invalid email address',
);

export const newPasswordField = z
  .string()
  .min(8, 'Password must be at least 8 characters')
  .max(128, 'Password must be at most 128 characters');

export const fullNameField = z
  .string()
  .trim()
  .min(1, 'Full name is required')
  .max(255, 'Full name must be at most 255 characters');

/** Optional free text: trimmed, and empty counts as null; absent stays absent. */
export const optionalText = (max: number, label: string) =>
  z
    .string()
    .trim()
    .max(max, `${label} must be at most ${max} characters`)
    .nullish()
    .transform((value) => (value === undefined ? undefined : value ? value : null));

export const occupationField = z.enum(['student', 'employee']).nullish();

/** A calendar date `YYYY-MM-DD` that exists; whether it is plausible is the route's call. */
export const calendarDateField = z
  .string()
  .regex(/^\d{4}-\d{2}-\d{2}$/, 'Date must be written YYYY-MM-DD')
  .refine((text) => {
    const date = new Date(`${text}T00:00:00Z`);
    return !Number.isNaN(date.getTime()) && date.toISOString().startsWith(text);
  }, 'Date does not exist');
