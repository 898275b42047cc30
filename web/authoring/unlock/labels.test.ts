import { describe, expect, it } from 'vitest';
import type { CourseUnlockSettings, ItemRule, LectureGate } from '../../core/contract/unlock';
import {
  chapterLabel,
  courseSummary,
  customisationCount,
  itemLabel,
  lectureLabel,
  lectureSummary,
  minScoreProblem,
  videoPctProblem,
} from './labels';

const settings: CourseUnlockSettings = {
  progressionMode: 'sequential',
  chapterMode: 'chain',
  itemProgression: 'sequential',
  requireCompletion: true,
  completionVideoPct: 80,
  documentRule: 'opened',
  quizMinScore: 5,
  scorePolicy: 'best',
  onAttemptsExhausted: 'stay_locked',
};
const gate = (patch: Partial<LectureGate> = {}): LectureGate => ({
  gateOff: false,
  requireCompletion: null,
  itemProgression: null,
  onAttemptsExhausted: null,
  ...patch,
});
const item = (
  itemType: ItemRule['itemType'],
  patch: Partial<Omit<ItemRule, 'rule'>> = {},
  rule: Partial<ItemRule['rule']> = {},
): ItemRule => ({
  id: 1,
  itemType,
  title: 'Quiz chương 1',
  isRequired: true,
  isGate: false,
  ...patch,
  rule: { videoPct: null, documentRule: null, minScore: null, ...rule },
});

describe('chip labels', () => {
  it.each([
    ['chain, no override', null, 'chain', 'Bài đầu chờ chương trước', false],
    ['independent, no override', null, 'independent', 'Bài đầu luôn mở', false],
    ['chain, opened by the chapter', true, 'chain', 'Bài đầu luôn mở', true],
    ['independent, held by the chapter', false, 'independent', 'Bài đầu chờ chương trước', true],
  ] as const)('chapter: %s', (_, startOpen, chapterMode, label, customised) => {
    expect(chapterLabel(startOpen, { chapterMode })).toEqual({ label, customised });
  });

  it.each([
    ['no gate', null, true, 'Bài sau: hoàn thành bài', false],
    ['no gate, quiz only', null, false, 'Bài sau: đạt quiz', false],
    ['gate off', gate({ gateOff: true }), true, 'Bài sau luôn mở', true],
    ['gate inheriting', gate(), false, 'Bài sau: đạt quiz', true],
    ['gate of its own', gate({ requireCompletion: false }), true, 'Bài sau: đạt quiz', true],
  ] as const)('lecture: %s', (_, g, requireCompletion, label, customised) => {
    expect(lectureLabel(g, { requireCompletion })).toEqual({ label, customised });
  });

  it.each([
    ['video inheriting', item('video'), 'Xem 80%', false],
    ['video of its own', item('video', {}, { videoPct: 100 }), 'Xem 100%', true],
    ['document inheriting', item('document'), 'Mở tài liệu', false],
    [
      'document to the last page',
      item('document', {}, { documentRule: 'last_page' }),
      'Đọc hết',
      true,
    ],
    ['quiz inheriting', item('quiz'), 'Đạt 5.0', false],
    [
      'unlocking quiz of 8',
      item('quiz', { isGate: true }, { minScore: 8 }),
      'Đạt 8.0 · mở khoá',
      true,
    ],
    ['not required', item('video', { isRequired: false }), 'Không bắt buộc', true],
  ])('item: %s', (_, rule, label, customised) => {
    expect(itemLabel(rule, settings)).toEqual({ label, customised });
  });
});

describe('summaries', () => {
  it('course', () => {
    expect(courseSummary(settings)).toBe(
      'Tuần tự · mở bài sau khi hoàn thành bài · video 80% · quiz 5.0',
    );
    expect(courseSummary({ ...settings, requireCompletion: false, quizMinScore: 7.5 })).toBe(
      'Tuần tự · mở bài sau khi đạt quiz mở khoá · video 80% · quiz 7.5',
    );
    expect(courseSummary({ ...settings, progressionMode: 'free' })).toBe(
      'Tự do: học viên mở được mọi nội dung',
    );
  });

  const quiz = item('quiz', { isGate: true, title: 'Kiểm tra nhanh' }, { minScore: 8 });
  it.each([
    ['the last lecture', { last: true }, 'Bài cuối, không mở bài nào'],
    ['a free course', { settings: { ...settings, progressionMode: 'free' } }, 'Chế độ tự do'],
    ['gate off', { gate: gate({ gateOff: true }) }, 'Không khoá bài sau'],
    ['the course default', {}, 'Mặc định: hoàn thành bài'],
    [
      'quiz only, with its unlocking quiz',
      { settings: { ...settings, requireCompletion: false } },
      'Mặc định: Kiểm tra nhanh ≥ 8.0',
    ],
    [
      'its own gate, quiz only, open after the attempts',
      { gate: gate({ requireCompletion: false, onAttemptsExhausted: 'open_next' }) },
      'Tuỳ chỉnh: Kiểm tra nhanh ≥ 8.0 · hết lượt vẫn mở',
    ],
    [
      'quiz only without an unlocking quiz',
      { gate: gate({ requireCompletion: false }), items: [item('video')] },
      'Tuỳ chỉnh: không có điều kiện',
    ],
  ] as const)('lecture: %s', (_, patch, expected) => {
    expect(lectureSummary({ settings, gate: null, items: [quiz], last: false, ...patch })).toBe(
      expected,
    );
  });

  it('counts chapters, lectures and items with rules of their own', () => {
    expect(
      customisationCount({
        settings,
        chapters: [
          { id: 'c1', startOpen: null },
          { id: 'c2', startOpen: true },
        ],
        lectures: [
          { id: 'l1', gate: gate(), items: [item('video'), item('quiz', {}, { minScore: 8 })] },
          { id: 'l2', gate: null, items: [item('document', { isRequired: false })] },
        ],
      }),
    ).toBe(4);
  });
});

describe('item dialog fields', () => {
  it.each([
    ['', null],
    ['100', null],
    ['1', null],
    ['0', 'Nhập số từ 1 đến 100'],
    ['101', 'Nhập số từ 1 đến 100'],
    ['50.5', 'Nhập số từ 1 đến 100'],
    ['-5', 'Nhập số từ 1 đến 100'],
  ])('video %j', (value, problem) => {
    expect(videoPctProblem(value)).toBe(problem);
  });

  it.each([
    ['', null],
    ['7.5', null],
    ['10', null],
    ['0', null],
    ['7.25', 'Nhập điểm từ 0 đến 10'],
    ['10.5', 'Nhập điểm từ 0 đến 10'],
    ['7,5', 'Nhập điểm từ 0 đến 10'],
    ['.5', 'Nhập điểm từ 0 đến 10'],
  ])('score %j', (value, problem) => {
    expect(minScoreProblem(value)).toBe(problem);
  });
});
