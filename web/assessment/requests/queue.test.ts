import { describe, expect, it } from 'vitest';
import { attemptRequest, quizRequest, reviewRequest } from './fixtures';
import {
  attemptDenialText,
  buildQueue,
  filterQueue,
  quizOutcome,
  reviewDenialText,
  scoresText,
  statusOf,
} from './queue';

describe('queue rows', () => {
  it.each([
    [
      'an automatic third attempt after a gate quiz ran out',
      { attemptNo: 3, autoApproved: true, trigger: 'gate_exhausted' },
      'Nhập môn Verilog · Cổng logic cơ bản · Lần 3 · tự động · hết lượt quiz mở khoá',
    ],
    ['a plain request', {}, 'Nhập môn Verilog · Cổng logic cơ bản · Lần 4'],
    [
      'an exhausted gate without automatic approval',
      { trigger: 'gate_exhausted' },
      'Nhập môn Verilog · Cổng logic cơ bản · Lần 4 · hết lượt quiz mở khoá',
    ],
  ])('quiz subtitle: %s', (_case, extra, subtitle) => {
    const [row] = buildQueue([quizRequest(extra)], [], []);
    expect(row).toMatchObject({ key: 'quiz:q1', typeLabel: 'Làm bài', subtitle });
  });

  it('keeps the service order within each kind, quiz requests first', () => {
    const rows = buildQueue(
      [quizRequest({ id: 'q2' }), quizRequest({ id: 'q1' })],
      [attemptRequest()],
      [reviewRequest({ id: 'r2' }), reviewRequest()],
    );
    expect(rows.map((r) => r.key)).toEqual([
      'quiz:q2',
      'quiz:q1',
      'attempt:a1',
      'review:r2',
      'review:r1',
    ]);
  });

  it.each([
    [
      'a live schedule',
      attemptRequest({ startAt: '2026-03-01T08:00:00', endAt: '2026-03-15T17:30:00' }),
      { title: 'Kiểm tra chương 1', subtitle: '01/03/2026 08:00 → 15/03/2026 17:30' },
    ],
    [
      'a deleted test, open-ended window',
      attemptRequest({ testName: null, scheduleId: null, startAt: null, endAt: null }),
      { title: 'Bài thi đã xoá', subtitle: '— → —' },
    ],
  ])('exam attempt row: %s', (_case, request, expected) => {
    expect(buildQueue([], [request], [])[0]).toMatchObject({
      typeLabel: 'Thêm lượt',
      learner: 'Trần Thị Bình',
      ...expected,
    });
  });

  it.each([
    [{ type: 'review' }, 'Xem lại', 'Lê Văn Chí'],
    [{ type: 'regrade' }, 'Chấm lại', 'Lê Văn Chí'],
    [{ type: 'other', studentName: null }, 'Khác', 'u-chi'],
  ])('answer review %o reads "%s" for %s', (extra, typeLabel, learner) => {
    expect(buildQueue([], [], [reviewRequest(extra)])[0]).toMatchObject({
      typeLabel,
      learner,
      title: 'Lượt thi',
      subtitle: null,
    });
  });
});

describe('search and type filter', () => {
  const rows = buildQueue(
    [quizRequest({ studentName: 'Trần Thị Bình' })],
    [attemptRequest(), attemptRequest({ id: 'a2', studentName: 'Phạm Đức Nam' })],
    [reviewRequest({ type: 'review' }), reviewRequest({ id: 'r2', type: 'other' })],
  );
  const keys = (kind: Parameters<typeof filterQueue>[1], search: string) =>
    filterQueue(rows, kind, search).map((r) => r.key);

  it.each([
    ['attempt', 'Trần Thị Bình', ['attempt:a1']],
    ['attempt', 'tran thi binh', ['attempt:a1']],
    ['attempt', '  TRAN THI  ', ['attempt:a1']],
    ['all', 'tran thi binh', ['quiz:q1', 'attempt:a1']],
    // "Xem lại" keeps every review whatever its type.
    ['review', '', ['review:r1', 'review:r2']],
    ['all', 'cham lai', []],
    ['all', 'khac', ['review:r2']],
    ['all', 'lan 4', ['quiz:q1']],
    ['all', 'bai thi', []],
    ['quiz', 'on tap cong', ['quiz:q1']],
  ] as const)('%s + "%s"', (kind, search, expected) => {
    expect(keys(kind, search)).toEqual(expected);
  });
});

describe('texts', () => {
  it.each([
    [
      quizRequest({ resolution: 'extra_attempt', resolvedAt: '2026-03-02T10:05:00' }),
      'Đã cho thêm 1 lượt · 02/03/2026 10:05',
    ],
    [quizRequest({ resolution: 'denied', resolvedAt: null }), 'Đã từ chối'],
    [quizRequest({ resolution: null, resolvedAt: '2026-03-02T10:05:00' }), '02/03/2026 10:05'],
    [quizRequest({ status: 'window_open' }), '—'],
  ])('quiz outcome %#', (request, text) => {
    expect(quizOutcome(request)).toBe(text);
  });

  it('scores with one decimal, or none yet', () => {
    expect(scoresText([2.5, 0, 10])).toBe('2.5, 0.0, 10.0');
    expect(scoresText([])).toBe('Chưa có');
  });

  it('denial texts name the test or the learner without stray spaces', () => {
    expect(attemptDenialText(attemptRequest())).toBe(
      'Trần Thị Bình sẽ không được cấp thêm lượt cho "Kiểm tra chương 1".',
    );
    expect(attemptDenialText(attemptRequest({ testName: null }))).toBe(
      'Trần Thị Bình sẽ không được cấp thêm lượt cho "bài thi này".',
    );
    expect(reviewDenialText(reviewRequest())).toBe(
      'Học viên Lê Văn Chí sẽ không được mở lại lượt thi này.',
    );
    expect(reviewDenialText(reviewRequest({ studentName: null }))).toBe(
      'Học viên sẽ không được mở lại lượt thi này.',
    );
  });

  it.each([
    ['quiz', 'awaiting_owner', 'Chờ duyệt', 'warning'],
    ['quiz', 'completed', 'Đã hoàn thành', 'success'],
    ['quiz', 'expired', undefined, undefined],
    ['attempt', 'approved', 'Đã duyệt', 'success'],
    ['review', 'denied', 'Từ chối', 'danger'],
  ] as const)('%s status %s', (kind, status, label, tone) => {
    const [row] =
      kind === 'quiz'
        ? buildQueue([quizRequest({ status })], [], [])
        : kind === 'attempt'
          ? buildQueue([], [attemptRequest({ status })], [])
          : buildQueue([], [], [reviewRequest({ status })]);
    expect(statusOf(row!)?.label).toBe(label);
    expect(statusOf(row!)?.tone).toBe(tone);
  });
});
