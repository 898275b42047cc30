import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  addReminder,
  formValuesOf,
  NEW_SCHEDULE,
  reminderLabel,
  scheduleBodyOf,
  scheduleFormSchema,
  toggleReminder,
  toLocalInput,
  toOffsetDateTime,
  type ScheduleFormValues,
} from './rules';

// The organization's clock: the offset written into every instant sent.
let zone: string | undefined;
beforeAll(() => {
  zone = process.env.TZ;
  process.env.TZ = 'Asia/Ho_Chi_Minh';
});
afterAll(() => {
  process.env.TZ = zone;
});

const valid: ScheduleFormValues = { ...NEW_SCHEDULE, testId: 't-1' };

function messages(change: Partial<ScheduleFormValues>): Record<string, string> {
  const result = scheduleFormSchema.safeParse({ ...valid, ...change });
  if (result.success) return {};
  return Object.fromEntries(result.error.issues.map((i) => [String(i.path[0]), i.message]));
}

describe('schedule form checks', () => {
  it.each<[string, Partial<ScheduleFormValues>, Record<string, string>]>([
    ['a complete new schedule', {}, {}],
    ['no test', { testId: '' }, { testId: 'Vui lòng chọn đề thi' }],
    [
      'no type',
      { type: '' },
      { type: 'Vui lòng chọn loại lịch thi: Tập trung hoặc Trong khoá học' },
    ],
    ['an emptied attempt box', { attemptLimit: '' }, { attemptLimit: 'Ít nhất 1 lượt làm' }],
    ['zero attempts', { attemptLimit: '0' }, { attemptLimit: 'Ít nhất 1 lượt làm' }],
    [
      'a fractional attempt limit',
      { attemptLimit: '1.5' },
      { attemptLimit: 'Giới hạn lượt phải là số nguyên' },
    ],
    ['an empty duration (unlimited)', { durationMin: '' }, {}],
    [
      'a fractional duration',
      { durationMin: '2.5' },
      { durationMin: 'Thời lượng phải là số nguyên' },
    ],
    ['a zero duration', { durationMin: '0' }, { durationMin: 'Ít nhất 1 phút' }],
    ['a full day', { durationMin: '1440' }, {}],
    ['over a day', { durationMin: '1441' }, { durationMin: 'Tối đa 1440 phút' }],
    ['a half-point pass mark', { passScore: '7.5' }, {}],
    ['a negative pass mark', { passScore: '-0.5' }, { passScore: 'Tối thiểu 0' }],
    ['a pass mark over 10', { passScore: '10.5' }, { passScore: 'Tối đa 10' }],
    [
      'an end an hour before the start',
      { startAt: '2025-03-01T08:00', endAt: '2025-03-01T07:00' },
      { endAt: 'Thời điểm kết thúc phải sau thời điểm bắt đầu' },
    ],
    ['an end equal to the start', { startAt: '2025-03-01T08:00', endAt: '2025-03-01T08:00' }, {}],
    ['only an end', { endAt: '2025-03-01T07:00' }, {}],
    ['no reminder at all', { reminderLeadMinutes: [] }, {}],
    ['five reminders', { reminderLeadMinutes: [1440, 720, 90, 60, 30] }, {}],
    [
      'a sixth reminder',
      { reminderLeadMinutes: [1440, 720, 120, 90, 60, 30] },
      { reminderLeadMinutes: 'Tối đa 5 mốc nhắc' },
    ],
    [
      'a reminder under 5 minutes',
      { reminderLeadMinutes: [4] },
      { reminderLeadMinutes: 'Ít nhất 5 phút' },
    ],
    [
      'a reminder over 30 days',
      { reminderLeadMinutes: [43_201] },
      { reminderLeadMinutes: 'Tối đa 30 ngày' },
    ],
    [
      'a fractional reminder',
      { reminderLeadMinutes: [7.5] },
      { reminderLeadMinutes: 'Phải là số nguyên' },
    ],
  ])('%s', (_what, change, expected) => {
    expect(messages(change)).toEqual(expected);
  });
});

describe('date-time boxes', () => {
  it.each([
    ['2025-03-01T08:00', '2025-03-01T08:00:00+07:00'],
    ['2025-12-31T23:59', '2025-12-31T23:59:00+07:00'],
    ['', null],
    ['not a date', null],
  ])('send %j as %j', (local, sent) => {
    expect(toOffsetDateTime(local)).toBe(sent);
  });

  it.each([
    ['2025-03-01T01:00:00.000Z', '2025-03-01T08:00'],
    ['2025-03-01T08:00:00+07:00', '2025-03-01T08:00'],
    [null, ''],
    ['garbage', ''],
  ])('show %j as %j', (stored, local) => {
    expect(toLocalInput(stored)).toBe(local);
  });
});

describe('reminder chips', () => {
  it.each<[number[], string, number[] | null]>([
    [[1440, 30], '90', [1440, 90, 30]],
    [[1440, 30], '90.9', [1440, 90, 30]],
    [[1440, 30], '5', [1440, 30, 5]],
    [[1440, 30], '43200', [43_200, 1440, 30]],
    [[1440, 30], '4', null],
    [[1440, 30], '43201', null],
    [[1440, 30], '30', null],
    [[1440, 30], '', null],
    [[1440, 30], 'abc', null],
  ])('adding to %j the text %j gives %j', (list, typed, next) => {
    expect(addReminder(list, typed)).toEqual(next);
  });

  it('toggles a preset in and out, keeping the largest first', () => {
    expect(toggleReminder([1440, 30], 60)).toEqual([1440, 60, 30]);
    expect(toggleReminder([1440, 60, 30], 1440)).toEqual([60, 30]);
  });

  it.each([
    [90, '1.5 giờ'],
    [60, '1 giờ'],
    [100, '1.7 giờ'],
    [2880, '48 giờ'],
    [45, '45 phút'],
  ])('names %i minutes %j', (minutes, label) => {
    expect(reminderLabel(minutes)).toBe(label);
  });
});

describe('the body sent', () => {
  const stored = {
    id: 's-1',
    testId: 't-1',
    testName: 'Đề',
    type: 'in_course' as const,
    startAt: '2025-03-01T01:00:00.000Z',
    endAt: null,
    durationMin: 45,
    attemptLimit: 2,
    passScore: 6.5,
    shuffleQuestions: false,
    isPublic: true,
    classId: null,
    courseId: 'c-1',
    studentId: null,
  };

  it('reads a stored schedule into the boxes, reminders defaulting when absent', () => {
    expect(formValuesOf(stored)).toEqual({
      testId: 't-1',
      type: 'in_course',
      attemptLimit: '2',
      durationMin: '45',
      passScore: '6.5',
      startAt: '2025-03-01T08:00',
      endAt: '',
      reminderLeadMinutes: [1440, 30],
      shuffleQuestions: false,
      isPublic: true,
    });
  });

  it('turns empty boxes into null, carries the assignment and leaves absent ones out', () => {
    const values = {
      ...formValuesOf(stored),
      durationMin: '',
      passScore: '',
      endAt: '2025-03-02T17:30',
    };
    expect(scheduleBodyOf(values, stored)).toEqual({
      testId: 't-1',
      type: 'in_course',
      attemptLimit: 2,
      isPublic: true,
      startAt: '2025-03-01T08:00:00+07:00',
      endAt: '2025-03-02T17:30:00+07:00',
      durationMin: null,
      passScore: null,
      shuffleQuestions: false,
      reminderLeadMinutes: [1440, 30],
      courseId: 'c-1',
    });
    const fresh = scheduleBodyOf({ ...NEW_SCHEDULE, testId: 't-2' });
    expect(fresh).not.toHaveProperty('classId');
    expect(fresh).toMatchObject({ type: 'centralized', attemptLimit: 1, startAt: null });
  });
});
