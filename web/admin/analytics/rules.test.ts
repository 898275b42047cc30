import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  barHeight,
  bucketLabel,
  cellText,
  checkCustomDates,
  columnLabel,
  csvFileName,
  formatCount,
  initialCustomDates,
  offeredMetrics,
  rateText,
  readDateBox,
  reportFilters,
  resolveRange,
  showsLabel,
  switchFamily,
  toggled,
  validateConfigName,
  validateReportForm,
  visibleColumns,
  withBom,
  INITIAL_REPORT_FORM,
  RANGE_MESSAGES,
} from './rules';

// The platform's users live in UTC+7; local midnights below are 17:00 UTC the day before.
const savedTz = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'Asia/Ho_Chi_Minh';
});
afterAll(() => {
  process.env.TZ = savedTz;
});

// 15 March 2026, 10:30 local.
const NOW = () => new Date('2026-03-15T03:30:00Z');

describe('time ranges', () => {
  it.each([
    {
      choice: '1d',
      range: {
        from: '2026-03-13T17:00:00.000Z',
        to: '2026-03-14T17:00:00.000Z',
        granularity: 'day',
      },
    },
    {
      choice: '7d',
      range: {
        from: '2026-03-08T03:30:00.000Z',
        to: '2026-03-15T03:30:00.000Z',
        granularity: 'day',
      },
    },
    {
      choice: '30d',
      range: {
        from: '2026-02-13T03:30:00.000Z',
        to: '2026-03-15T03:30:00.000Z',
        granularity: 'day',
      },
    },
    {
      choice: '90d',
      range: {
        from: '2025-12-15T03:30:00.000Z',
        to: '2026-03-15T03:30:00.000Z',
        granularity: 'week',
      },
    },
    {
      choice: '365d',
      range: {
        from: '2025-03-15T03:30:00.000Z',
        to: '2026-03-15T03:30:00.000Z',
        granularity: 'month',
      },
    },
    // Anything unknown counts as the default 30 days.
    {
      choice: 'forever',
      range: {
        from: '2026-02-13T03:30:00.000Z',
        to: '2026-03-15T03:30:00.000Z',
        granularity: 'day',
      },
    },
  ])('$choice resolves to $range.from … $range.to by $range.granularity', ({ choice, range }) => {
    expect(resolveRange(choice, NOW())).toEqual(range);
  });

  it('gives the same range for the same captured instant, so the cache key is stable', () => {
    const captured = NOW();
    expect(resolveRange('7d', captured)).toEqual(resolveRange('7d', new Date(captured)));
    expect(resolveRange('7d', new Date(captured.getTime() + 1))).not.toEqual(
      resolveRange('7d', captured),
    );
  });

  it.each([
    {
      what: 'the 1st to the 10th: 10 daily buckets ending at 00:00 of the 11th',
      dates: { from: '2026-02-01', to: '2026-02-10' },
      range: {
        from: '2026-01-31T17:00:00.000Z',
        to: '2026-02-10T17:00:00.000Z',
        granularity: 'day',
      },
    },
    {
      what: '31 days are still daily',
      dates: { from: '2026-01-01', to: '2026-01-31' },
      range: {
        from: '2025-12-31T17:00:00.000Z',
        to: '2026-01-31T17:00:00.000Z',
        granularity: 'day',
      },
    },
    {
      what: '45 days are weekly',
      dates: { from: '2026-01-01', to: '2026-02-14' },
      range: {
        from: '2025-12-31T17:00:00.000Z',
        to: '2026-02-14T17:00:00.000Z',
        granularity: 'week',
      },
    },
    {
      what: '400 days are monthly',
      dates: { from: '2025-02-07', to: '2026-03-13' },
      range: {
        from: '2025-02-06T17:00:00.000Z',
        to: '2026-03-13T17:00:00.000Z',
        granularity: 'month',
      },
    },
    {
      what: 'an end of today stops at midnight of today',
      dates: { from: '2026-03-10', to: '2026-03-15' },
      range: {
        from: '2026-03-09T17:00:00.000Z',
        to: '2026-03-14T17:00:00.000Z',
        granularity: 'day',
      },
    },
    {
      what: 'a start after the end collapses to the end day',
      dates: { from: '2026-03-12', to: '2026-03-05' },
      range: {
        from: '2026-03-04T17:00:00.000Z',
        to: '2026-03-05T17:00:00.000Z',
        granularity: 'day',
      },
    },
    {
      what: 'unreadable dates fall back to yesterday',
      dates: { from: 'x', to: '2026-02-30' },
      range: {
        from: '2026-03-13T17:00:00.000Z',
        to: '2026-03-14T17:00:00.000Z',
        granularity: 'day',
      },
    },
  ])('custom: $what', ({ dates, range }) => {
    expect(resolveRange('custom', NOW(), dates)).toEqual(range);
  });

  it('first offers the 30 days before yesterday as custom dates', () => {
    expect(initialCustomDates(NOW())).toEqual({ from: '2026-02-12', to: '2026-03-14' });
  });

  it.each([
    { dates: { from: '2026-03-01', to: '2026-03-14' }, start: false, end: false, message: null },
    {
      dates: { from: '2026-03-10', to: '2026-03-05' },
      start: true,
      end: true,
      message: RANGE_MESSAGES.startAfterEnd,
    },
    {
      dates: { from: '2026-03-01', to: '2026-03-15' },
      start: false,
      end: true,
      message: 'Ngày kết thúc phải trước ngày hôm nay.',
    },
    {
      dates: { from: '2026-03-20', to: '2026-03-16' },
      start: true,
      end: true,
      message: 'Ngày bắt đầu phải trước hoặc bằng ngày kết thúc.',
    },
  ])('checks $dates.from … $dates.to', ({ dates, start, end, message }) => {
    expect(checkCustomDates(dates, NOW())).toEqual({
      startInvalid: start,
      endInvalid: end,
      message,
    });
  });

  it.each([
    ['2026-03-01', '2026-03-01'],
    ['2026-02-30', null],
    ['15/03/2026', null],
    ['', null],
  ])('reads the date box %j as %j', (typed, read) => {
    expect(readDateBox(typed)).toBe(read);
  });
});

describe('chart and tables', () => {
  it.each([
    { count: 0, largest: 500, height: 0 },
    { count: 1, largest: 1000, height: 2 },
    { count: 30, largest: 1000, height: 3 },
    { count: 500, largest: 1000, height: 50 },
    { count: 7, largest: 7, height: 100 },
    // A largest count of 0 never divides by zero.
    { count: 0, largest: 0, height: 0 },
  ])('a bar of $count among up to $largest is $height % high', ({ count, largest, height }) => {
    expect(barHeight(count, largest)).toBe(height);
  });

  it.each([
    { n: 30, shown: [0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 29] },
    { n: 10, shown: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9] },
    { n: 11, shown: [0, 2, 4, 6, 8, 10] },
    { n: 13, shown: [0, 2, 4, 6, 8, 10, 12] },
    { n: 1, shown: [0] },
  ])('$n buckets label $shown', ({ n, shown }) => {
    const labelled = Array.from({ length: n }, (_, i) => i).filter((i) => showsLabel(i, n));
    expect(labelled).toEqual(shown);
  });

  it.each([
    { bucket: '2026-03-04T17:00:00.000Z', g: 'day', label: '05/03' },
    { bucket: '2026-03-01T17:00:00.000Z', g: 'week', label: '02/03' },
    { bucket: '2026-02-28T17:00:00.000Z', g: 'month', label: '03/2026' },
    { bucket: 'tuần 9', g: 'week', label: 'tuần 9' },
  ] as const)('bucket $bucket by $g reads $label', ({ bucket, g, label }) => {
    expect(bucketLabel(bucket, g)).toBe(label);
  });

  it.each([
    { attempts: 0, completions: 0, rate: '—' },
    { attempts: 4, completions: 3, rate: '75%' },
    { attempts: 3, completions: 2, rate: '67%' },
    { attempts: 8, completions: 8, rate: '100%' },
  ])('$completions of $attempts show $rate', ({ attempts, completions, rate }) => {
    expect(rateText(attempts, completions)).toBe(rate);
  });

  it('groups digits the Vietnamese way', () => {
    expect([formatCount(0), formatCount(1234), formatCount(1234567)]).toEqual([
      '0',
      '1.234',
      '1.234.567',
    ]);
  });

  it('offers the account metrics only in the platform space', () => {
    expect(offeredMetrics(true)[0]).toBe('registrations');
    expect(offeredMetrics(false)).toEqual([
      'appOpened',
      'videoViews',
      'videoCompletions',
      'pdfViews',
    ]);
  });
});

describe('report results and form', () => {
  it('hides identifier columns and labels the rest', () => {
    const shown = visibleColumns(['course_id', 'course_name', 'views']);
    expect(shown.map(columnLabel)).toEqual(['Khoá học', 'Lượt xem']);
    expect(
      visibleColumns(['day', 'tag_id', 'tag_name', 'passRate', 'extra']).map(columnLabel),
    ).toEqual(['Ngày', 'Thẻ', 'Tỉ lệ đạt (%)', 'extra']);
  });

  it.each([
    [null, '—'],
    [undefined, '—'],
    [12345, '12.345'],
    [33.3, '33,3'],
    ['2026-03-01', '2026-03-01'],
  ])('shows the cell %j as %j', (value, text) => {
    expect(cellText(value)).toBe(text);
  });

  it('resets dimensions and metrics when the family changes, even from a checked "passed"', () => {
    const quiz = switchFamily(INITIAL_REPORT_FORM, 'quiz');
    const checked = { ...quiz, dimensions: ['tag', 'course'], metrics: ['passed', 'passRate'] };
    expect(switchFamily(checked, 'quiz')).toMatchObject({
      dimensions: ['day'],
      metrics: ['attempts'],
    });
    expect(switchFamily(checked, 'consumption')).toMatchObject({
      family: 'consumption',
      dimensions: ['day'],
      metrics: ['views'],
    });
  });

  it('keeps the offered order when boxes are ticked in another order', () => {
    const order = ['day', 'course', 'chapter', 'tag'];
    expect(toggled(['tag'], 'day', order)).toEqual(['day', 'tag']);
    expect(toggled(['day', 'tag'], 'day', order)).toEqual(['tag']);
  });

  it.each([
    { dimensions: [], metrics: ['views'], errors: { dimensions: 'Chọn ít nhất một chiều' } },
    { dimensions: ['day'], metrics: [], errors: { metrics: 'Chọn ít nhất một chỉ số' } },
    { dimensions: ['day'], metrics: ['views'], errors: {} },
  ])('validates $dimensions × $metrics', ({ dimensions, metrics, errors }) => {
    expect(validateReportForm({ ...INITIAL_REPORT_FORM, dimensions, metrics })).toEqual(errors);
  });

  it.each([
    {
      target: { scope: 'org', courseId: 'c1', scheduleId: null },
      form: { from: '', to: '' },
      filters: {},
    },
    {
      target: { scope: 'course', courseId: 'c1', scheduleId: null },
      form: { from: '2026-03-01', to: '' },
      filters: { from: '2026-03-01', courseId: 'c1' },
    },
    {
      target: { scope: 'schedule', courseId: null, scheduleId: 's1' },
      form: { from: '', to: '2026-03-02' },
      filters: { to: '2026-03-02', scheduleId: 's1' },
    },
  ] as const)('sends the $target.scope filters $filters', ({ target, form, filters }) => {
    expect(reportFilters({ ...INITIAL_REPORT_FORM, ...form }, target)).toEqual(filters);
  });

  it.each([
    ['', 'Nhập tên báo cáo'],
    ['   ', 'Nhập tên báo cáo'],
    ['a'.repeat(255), null],
    [` ${'a'.repeat(255)} `, null],
    ['a'.repeat(256), 'Tên tối đa 255 ký tự'],
  ])('names a configuration %#', (name, message) => {
    expect(validateConfigName(name)).toBe(message);
  });

  it.each([
    ['Lượt xem tháng 9', 'Lượt xem tháng 9.csv'],
    ['../../etc/passwd', 'etc passwd.csv'],
    ['C:\\Users\\x', 'C Users x.csv'],
    ['a\u0000b\nc', 'a b c.csv'],
    ['...', 'bao-cao.csv'],
    ['"?*<>|', 'bao-cao.csv'],
  ])('saves %j as %j', (name, file) => {
    expect(csvFileName(name)).toBe(file);
  });

  it('prefixes a byte-order mark once', () => {
    expect(withBom('a,b')).toBe('\uFEFFa,b');
    expect(withBom('\uFEFFa,b')).toBe('\uFEFFa,b');
  });
});
