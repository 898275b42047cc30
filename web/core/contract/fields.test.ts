import { describe, expect, it } from 'vitest';
import {
  calendarDate,
  deviceFields,
  emailField,
  fullNameField,
  isoInstant,
  newEmailField,
  optionalText,
  paging,
  text,
} from './fields';
import { enrollmentChange, enrollmentGrant } from './enrollments';
import { mediaFilters } from './media';

type Outcome = { data: unknown } | { message: string };

interface Parser {
  safeParse(value: unknown): {
    success: boolean;
    data?: unknown;
    error?: { issues: { message: string }[] };
  };
}

const { page, limit } = paging(20, 100);
const grant = { resourceType: 'course', studentId: 's1', courseId: 'c1' };
const bio = optionalText(10, 'Bio');

// The English texts are what the stand-in answers in a 400 and what a form field without a text
// of its own shows; they must not fall back to a bare "Invalid input".
const cases: [string, Parser, unknown, Outcome][] = [
  ['page absent takes its default', page, undefined, { data: 1 }],
  ['page from query text', page, '3', { data: 3 }],
  ['page below one', page, '0', { message: 'Too small: expected number to be >=1' }],
  ['page not whole', page, '1.5', { message: 'Invalid input: expected int, received number' }],
  ['limit absent takes its default', limit, undefined, { data: 20 }],
  ['limit above the bound', limit, '500', { message: 'Too big: expected number to be <=100' }],
  ['optional text is trimmed', bio, '  hi  ', { data: 'hi' }],
  ['blank optional text is null', bio, '   ', { data: null }],
  ['absent optional text stays absent', bio, undefined, { data: undefined }],
  ['null optional text', bio, null, { data: null }],
  ['optional text too long', bio, 'x'.repeat(11), { message: 'Bio must be at most 10 characters' }],
  ['trims before the length check', bio, ` ${'x'.repeat(10)} `, { data: 'x'.repeat(10) }],
  ['email is trimmed', emailField, '  a@b.co ', { data: 'a@b.co' }],
  [
    'blank email',
    emailField,
    '  ',
    { message: 'Too small: expected string to have >=1 characters' },
  ],
  ['new email without a domain', newEmailField, 'nope', { message: 'Invalid email address' }],
  ['blank full name', fullNameField, '   ', { message: 'Full name is required' }],
  ['lone surrogate', text(), 'a\uD800', { message: 'Text is not valid Unicode' }],
  ['date that does not exist', calendarDate, '2023-02-30', { message: 'Date does not exist' }],
  [
    'date badly written',
    calendarDate,
    '2023-2-3',
    { message: 'Date must be written YYYY-MM-DD | Date does not exist' },
  ],
  [
    'instant with offset',
    isoInstant,
    '2024-01-01T07:00:00+07:00',
    { data: '2024-01-01T07:00:00+07:00' },
  ],
  ['date is not an instant', isoInstant, '2024-01-01', { message: 'Invalid ISO datetime' }],
  ['device text null', deviceFields.deviceName, null, { data: null }],
  [
    'device text too long',
    deviceFields.deviceName,
    'x'.repeat(201),
    { message: 'Too big: expected string to have <=200 characters' },
  ],
  ['wrong type', text(), 5, { message: 'Invalid input: expected string, received number' }],
  [
    'empty filters count as absent',
    mediaFilters,
    { hidden: '', search: ' a ', type: '' },
    { data: { hidden: undefined, search: ' a ', type: undefined } },
  ],
  [
    'filter outside its options',
    mediaFilters,
    { hidden: 'yes' },
    { message: 'Invalid option: expected one of "true"|"false"' },
  ],
  [
    'grant for a length of time',
    enrollmentGrant,
    { ...grant, durationValue: 3, durationUnit: 'month' },
    { data: { ...grant, durationValue: 3, durationUnit: 'month' } },
  ],
  [
    'grant length without its unit',
    enrollmentGrant,
    { ...grant, durationValue: 3 },
    { message: 'durationValue and durationUnit go together' },
  ],
  [
    'grant change with a length and an end date',
    enrollmentChange,
    { status: 'active', durationValue: 1, durationUnit: 'week', termEnd: '2027-01-31' },
    { message: 'Give either a duration or an end date' },
  ],
];

describe('shared field declarations', () => {
  it.each(cases)('%s', (_name, schema, value, outcome) => {
    const result = schema.safeParse(value);
    const seen: Outcome = result.success
      ? { data: result.data }
      : { message: (result.error?.issues ?? []).map((issue) => issue.message).join(' | ') };
    expect(seen).toStrictEqual(outcome);
  });
});
