import { describe, expect, it } from 'vitest';
import type { ClassContent } from '../../core/contract/classes';
import {
  classInfoBody,
  classLabel,
  contentInput,
  contentTitle,
  createClassBody,
  matchesClassSearch,
  NEW_CLASS,
  periodEnd,
  pickable,
  takenIds,
  validateCreateClass,
  type CreateClassErrors,
  type CreateClassValues,
} from './rules';

describe('periodEnd', () => {
  it.each([
    ['2025-09-05', 3, 'month', '2025-12-05'],
    ['2025-01-31', 1, 'month', '2025-03-03'],
    ['2024-01-31', 1, 'month', '2024-03-02'],
    ['2025-12-15', 2, 'month', '2026-02-15'],
    ['2025-03-30', 11, 'month', '2026-03-02'],
    ['2025-02-25', 5, 'day', '2025-03-02'],
    ['2025-12-29', 1, 'week', '2026-01-05'],
    // Across the autumn clock change of time zones that have one.
    ['2025-10-20', 2, 'week', '2025-11-03'],
  ] as const)('%s + %i %s = %s', (start, value, unit, end) => {
    expect(periodEnd(start, value, unit)).toBe(end);
  });

  it('gives nothing for a start that is not a date', () => {
    expect(periodEnd('2025-02-30', 1, 'day')).toBeNull();
  });
});

describe('the create form', () => {
  const form = (patch: Partial<CreateClassValues>): CreateClassValues => ({
    ...NEW_CLASS,
    name: 'Lớp A',
    ...patch,
  });

  it.each<[string, CreateClassValues, CreateClassErrors]>([
    ['no name', form({ name: '  ', startDate: '2025-09-05' }), { name: 'Vui lòng nhập tên lớp' }],
    [
      'duration mode without a start',
      form({}),
      { startDate: 'Vui lòng nhập ngày bắt đầu để tính thời lượng.' },
    ],
    ...(['0', '1.5', '', 'ba'] as const).map(
      (duration) =>
        [
          `duration "${duration}"`,
          form({ startDate: '2025-09-05', duration }),
          { duration: 'Vui lòng nhập thời lượng hợp lệ.' },
        ] as [string, CreateClassValues, CreateClassErrors],
    ),
    [
      'an end before the start',
      form({ mode: 'end', startDate: '2025-09-05', endDate: '2025-09-04' }),
      { endDate: 'Ngày kết thúc phải sau ngày bắt đầu' },
    ],
    ['end mode with no dates at all', form({ mode: 'end' }), {}],
    ['a start and a duration', form({ startDate: '2025-09-05' }), {}],
  ])('%s', (_case, values, errors) => {
    expect(validateCreateClass(values)).toEqual(errors);
  });

  it.each([
    [
      'duration mode sends the computed end',
      form({ code: ' L9 ', startDate: '2025-09-05', duration: '3', unit: 'month' }),
      { name: 'Lớp A', code: 'L9', startDate: '2025-09-05', endDate: '2025-12-05' },
    ],
    [
      'end mode sends the chosen end, empty values left out',
      form({ mode: 'end', endDate: '2025-10-01' }),
      { name: 'Lớp A', endDate: '2025-10-01' },
    ],
    [
      'a duration typed before switching tabs is not sent in end mode',
      form({ mode: 'end', startDate: '2025-09-05', duration: '6' }),
      { name: 'Lớp A', startDate: '2025-09-05' },
    ],
  ])('%s', (_case, values, body) => {
    expect(createClassBody(values)).toEqual(body);
  });
});

describe('the info form and labels', () => {
  it('sends empty values as null', () => {
    expect(classInfoBody({ name: ' B ', code: ' ', startDate: '', endDate: '2026-01-01' })).toEqual(
      { name: 'B', code: null, startDate: null, endDate: '2026-01-01' },
    );
  });

  it.each([
    [{ code: 'L01', name: 'Lớp A' }, 'L01 — Lớp A'],
    [{ code: null, name: 'Lớp A' }, 'Lớp A'],
    [{ code: '', name: 'Lớp A' }, 'Lớp A'],
  ])('labels %o as %s', (record, label) => {
    expect(classLabel(record)).toBe(label);
  });

  it.each([
    ['vlsi', true],
    ['K01', true],
    ['thiết kế', true],
    ['thiet ke', false],
    ['', true],
  ])('the class search "%s" finds "Thiết kế VLSI" (K01): %s', (text, found) => {
    const record = {
      id: '1',
      code: 'K01',
      name: 'Thiết kế VLSI',
      status: 'draft' as const,
      startDate: null,
      endDate: null,
    };
    expect(matchesClassSearch(record, text)).toBe(found);
  });
});

describe('content pickers', () => {
  const row = (patch: Partial<ClassContent>): ClassContent => ({
    id: 'x',
    contentType: 'course',
    isRequired: false,
    createdAt: '2026-03-01T00:00:00.000Z',
    ...patch,
  });
  const contents = [
    row({ contentType: 'course', courseId: 'c1', courseTitle: 'Verilog' }),
    row({ contentType: 'chapter', chapterId: 'ch1', courseId: 'c2', chapterTitle: 'Chương 1' }),
    row({ contentType: 'lecture', lectureId: 'l1', courseId: 'c2', lectureTitle: null }),
    row({ contentType: 'test', testId: 't1', testTitle: 'Giữa kỳ' }),
  ];

  it('collects present ids by type only', () => {
    const taken = takenIds(contents);
    expect([...taken.course]).toEqual(['c1']);
    expect([...taken.chapter]).toEqual(['ch1']);
    expect([...taken.lecture]).toEqual(['l1']);
    expect([...taken.test]).toEqual(['t1']);
  });

  it('titles a deleted content "Đã xoá"', () => {
    expect(contents.map(contentTitle)).toEqual(['Verilog', 'Chương 1', 'Đã xoá', 'Giữa kỳ']);
  });

  const courses = [
    { id: 'c1', name: 'Thiết kế vi mạch số' },
    { id: 'c2', name: 'Mạch tương tự CMOS' },
    { id: 'c3', name: 'Kiểm thử SoC' },
  ];
  it.each([
    ['', ['c2', 'c3']],
    ['mach', ['c2']],
    ['MẠCH', ['c2']],
    ['soc', ['c3']],
    ['không có', []],
  ])('leaves out present courses and matches "%s" folded', (search, ids) => {
    const offered = pickable(
      courses,
      takenIds(contents).course,
      search,
      (c) => c.id,
      (c) => c.name,
    );
    expect(offered.map((c) => c.id)).toEqual(ids);
  });

  it.each([
    ['course', { courseId: 'c1' }, { contentType: 'course', courseId: 'c1', isRequired: true }],
    ['chapter', { courseId: 'c1' }, null],
    [
      'chapter',
      { courseId: 'c1', chapterId: 'h' },
      { contentType: 'chapter', chapterId: 'h', isRequired: true },
    ],
    ['lecture', { courseId: 'c1', chapterId: 'h' }, null],
    ['lecture', { lectureId: 'l' }, { contentType: 'lecture', lectureId: 'l', isRequired: true }],
    ['test', { courseId: 'c1' }, null],
    ['test', { testId: 't' }, { contentType: 'test', testId: 't', isRequired: true }],
  ] as const)('a %s with %o sends %o', (type, choice, body) => {
    expect(contentInput(type, choice, true)).toEqual(body);
  });
});
