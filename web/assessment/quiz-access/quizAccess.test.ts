import { describe, expect, it } from 'vitest';
import { quizView, requestBody, requestCountLine, type QuizAccess } from './quizAccess';

const NOW = Date.parse('2026-03-01T08:00:00Z');
const access = (over: Partial<QuizAccess>): QuizAccess => ({
  quizTitle: 'Ôn tập',
  lectureId: 'l1',
  status: 'expired',
  reason: null,
  scheduleId: 's1',
  windowEnd: null,
  cooldownUntil: null,
  durationMin: 10,
  studentNote: null,
  resolverNote: null,
  resolution: null,
  canRequest: true,
  attemptNo: 1,
  autoApproveLimit: 3,
  ...over,
});

describe('quiz access decision', () => {
  it.each([
    {
      name: 'open window',
      over: { status: 'window_open', reason: 'window_open', windowEnd: '2026-03-01T09:02:05Z' },
      lock: null,
      view: { kind: 'open', remaining: '1h 2m 5s', scheduleId: 's1' },
    },
    {
      name: 'window already past falls through',
      over: { status: 'window_open', reason: 'window_open', windowEnd: '2026-03-01T07:00:00Z' },
      lock: null,
      view: { kind: 'request' },
    },
    {
      name: 'awaiting approval',
      over: { reason: 'awaiting_owner' },
      lock: null,
      view: { kind: 'awaiting' },
    },
    {
      name: 'passed by the teacher',
      over: { status: 'completed' },
      lock: { open: true, done: true, state: 'done_by_teacher', reason: null },
      view: { kind: 'passed', byTeacher: true },
    },
    {
      name: 'out of attempts uses the lock count',
      over: {},
      lock: { open: true, done: false, state: 'exhausted', reason: null, attempts: { allowed: 2 } },
      view: { kind: 'exhausted', allowed: 2 },
    },
    {
      name: 'cooling down beats exhausted',
      over: { reason: 'cooldown', cooldownUntil: '2026-03-01T08:00:30Z' },
      lock: { open: true, done: false, state: 'exhausted', reason: null },
      view: { kind: 'cooldown', remaining: '30s' },
    },
    {
      name: 'cool-down without a readable end',
      over: { reason: 'cooldown', cooldownUntil: 'later' },
      lock: null,
      view: { kind: 'cooldown', remaining: null },
    },
    { name: 'refused', over: { status: 'denied' }, lock: null, view: { kind: 'denied' } },
  ] as const)('$name', ({ over, lock, view }) => {
    expect(quizView(access(over), lock, NOW)).toEqual(view);
  });

  it.each([
    [0, 3, null],
    [2, 3, 'Đã yêu cầu 2 lần'],
    [3, 3, 'Đã yêu cầu 3 lần · từ lần 4 cần duyệt thủ công'],
  ])('request count %i of %i auto-approved', (attemptNo, limit, line) => {
    expect(requestCountLine(attemptNo, limit)).toBe(line);
  });

  it.each([
    ['   ', { lectureId: 'l1' }],
    [' xin thêm lượt ', { lectureId: 'l1', note: 'xin thêm lượt' }],
  ])('request body for note %j', (note, body) => {
    expect(requestBody('l1', note)).toEqual(body);
  });
});
