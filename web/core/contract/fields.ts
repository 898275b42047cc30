// Building blocks shared by the domain declarations: text that must be valid Unicode, instants,
// and the input fields several bodies share.
import { z } from 'zod/mini';

/** A UTF-16 surrogate half without its partner: not a character, and not storable as UTF-8. */
const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

export const isWellFormedText = (value: string): boolean => !LONE_SURROGATE.test(value);

/** Text typed by a person: any string that is valid Unicode. Every text field of a body uses it. */
export const text = () =>
  z.string().check(z.refine(isWellFormedText, { message: 'Text is not valid Unicode' }));

/** An instant as ISO 8601 text. */
export const isoInstant = z.iso.datetime({ offset: true });

/** A calendar date `YYYY-MM-DD` that exists; whether it is plausible is the service's call. */
export const calendarDate = z.string().check(
  z.regex(/^\d{4}-\d{2}-\d{2}$/, 'Date must be written YYYY-MM-DD'),
  z.refine((value) => {
    const date = new Date(`${value}T00:00:00Z`);
    return !Number.isNaN(date.getTime()) && date.toISOString().startsWith(value);
  }, 'Date does not exist'),
);

export const emailField = text().check(z.trim(), z.minLength(1), z.maxLength(320));

/** An address a new account may be created for; lookups accept any text. */
export const newEmailField = emailField.check(
  z.regex(/^[^\s@]+@[^\s@]+\.[^\s@]+$/, 'Invalid email address'),
);

export const newPasswordField = text().check(
  z.minLength(8, 'Password must be at least 8 characters'),
  z.maxLength(128, 'Password must be at most 128 characters'),
);

export const fullNameField = text().check(
  z.trim(),
  z.minLength(1, 'Full name is required'),
  z.maxLength(255, 'Full name must be at most 255 characters'),
);

/** Optional free text: trimmed, and empty counts as null; absent stays absent. */
export const optionalText = (max: number, label: string) =>
  z.pipe(
    z.nullish(
      text().check(z.trim(), z.maxLength(max, `${label} must be at most ${max} characters`)),
    ),
    z.transform((value) => (value === undefined ? undefined : value ? value : null)),
  );

export const occupationField = z.nullish(z.enum(['student', 'employee']));

const deviceText = z.nullish(text().check(z.trim(), z.maxLength(200)));

/** Device fields that accompany every sign-in. */
export const deviceFields = {
  deviceType: deviceText,
  deviceName: deviceText,
  deviceId: deviceText,
  location: deviceText,
};

/** Paging of the service's lists: page from 1, a bounded limit. */
export const paging = (defaultLimit: number, maxLimit: number) => ({
  page: z._default(z.coerce.number().check(z.int(), z.minimum(1)), 1),
  limit: z._default(
    z.coerce.number().check(z.int(), z.minimum(1), z.maximum(maxLimit)),
    defaultLimit,
  ),
});
