import { describe, expect, it } from 'vitest';
import {
  bannerLine,
  countdownTiles,
  durationText,
  examScheduleState,
  groupSchedules,
  rowActions,
  startConfirmText,
  widgetCountdown,
  widgetEntries,
  windowText,
  type AttemptKnowledge,
} from './rules';
import type { ExamSchedule, ExamScheduleState } from './types';

const now = new Date('2025-03-10T08:00:00Z');
const at = (minutes: number) => new Date(now.getTime() + minutes * 60_000).toISOString();

const schedule = (id: string, fields: Partial<ExamSchedule> = {}): ExamSchedule => ({
  id,
  testName: `Bài ${id}`,
  startAt: null,
  endAt: null,
  durationMin: 30,
  attemptLimit: 1,
  ...fields,
});

describe('examScheduleState', () => {
  it.each<[string, Partial<ExamSchedule>, ExamScheduleState]>([
    ['no bounds', {}, 'ongoing'],
    ['start ahead', { startAt: at(90) }, 'upcoming'],
    ['start passed, no end', { startAt: at(-1) }, 'ongoing'],
    ['end passed', { startAt: at(-60), endAt: at(-1) }, 'ended'],
    ['only end ahead', { endAt: at(1) }, 'ongoing'],
    ['start ahead wins over a passed end', { startAt: at(5), endAt: at(-5) }, 'upcoming'],
    ['unreadable bounds count as open', { startAt: 'soon', endAt: 'later' }, 'ongoing'],
  ])('%s', (_name, fields, state) => {
    expect(examScheduleState(schedule('s', fields), now)).toBe(state);
  });

  it('moves from upcoming to ongoing once the clock passes the start', () => {
    const s = schedule('s', { startAt: at(90) });
    expect(examScheduleState(s, now)).toBe('upcoming');
    expect(examScheduleState(s, new Date(now.getTime() + 91 * 60_000))).toBe('ongoing');
  });
});

describe('grouping and texts', () => {
  it('sorts ongoing and upcoming by start ascending, ended descending, missing start first', () => {
    const groups = groupSchedules(
      [
        schedule('o2', { startAt: at(-10) }),
        schedule('o1', { startAt: at(-20) }),
        schedule('o0'),
        schedule('u2', { startAt: at(200) }),
        schedule('u1', { startAt: at(100) }),
        schedule('e1', { startAt: at(-500), endAt: at(-400) }),
        schedule('e2', { startAt: at(-300), endAt: at(-200) }),
      ],
      now,
    );
    expect(groups.ongoing.map((s) => s.id)).toEqual(['o0', 'o1', 'o2']);
    expect(groups.upcoming.map((s) => s.id)).toEqual(['u1', 'u2']);
    expect(groups.ended.map((s) => s.id)).toEqual(['e2', 'e1']);
  });

  it('shows the window by the bounds present', () => {
    const start = '2025-03-10T09:30:00';
    const end = '2025-03-11T10:00:00';
    expect(windowText(schedule('s'))).toBe('Mở tự do');
    expect(windowText(schedule('s', { startAt: start, endAt: end }))).toBe(
      '10/03/2025 09:30 → 11/03/2025 10:00',
    );
    expect(windowText(schedule('s', { startAt: start }))).toBe('Từ 10/03/2025 09:30');
    expect(windowText(schedule('s', { endAt: end }))).toBe('Đến 11/03/2025 10:00');
  });

  it.each([
    [90, { days: '00', hours: '01', minutes: '30' }],
    [2 * 1440 + 61, { days: '02', hours: '01', minutes: '01' }],
    [-5, { days: '00', hours: '00', minutes: '00' }],
  ])('banner tiles %i minutes ahead', (minutes, tiles) => {
    expect(countdownTiles(at(minutes), now)).toEqual(tiles);
  });
});

describe('row actions', () => {
  const none: AttemptKnowledge = { loading: false, attempt: null };
  const loading: AttemptKnowledge = { loading: true, attempt: null };
  const running: AttemptKnowledge = {
    loading: false,
    attempt: { id: 'a1', status: 'in_progress' },
  };
  const graded: AttemptKnowledge = { loading: false, attempt: { id: 'a1', status: 'graded' } };
  const submitted: AttemptKnowledge = {
    loading: false,
    attempt: { id: 'a1', status: 'submitted' },
  };
  const start = '2025-03-10T09:30:00';

  it.each<[string, ExamScheduleState, number, AttemptKnowledge, string[]]>([
    ['loading on an ongoing schedule', 'ongoing', 1, loading, ['loading']],
    ['loading on an ended schedule', 'ended', 1, loading, ['loading']],
    ['an upcoming schedule does not wait for its attempt', 'upcoming', 1, loading, ['not-started']],
    ['a running attempt continues even after the end', 'ended', 1, running, ['continue']],
    ['a finished attempt with retakes left', 'ongoing', 3, graded, ['result', 'retake']],
    [
      'a finished attempt, single try, still ongoing',
      'ongoing',
      1,
      graded,
      ['request-extra', 'result'],
    ],
    ['a submitted attempt on an ended schedule', 'ended', 3, submitted, ['result']],
    ['no attempt on an ongoing schedule', 'ongoing', 1, none, ['start']],
    ['no attempt on an upcoming schedule', 'upcoming', 3, none, ['not-started']],
    ['no attempt on an ended schedule', 'ended', 1, none, ['ended']],
  ])('%s', (_name, state, attemptLimit, known, kinds) => {
    const actions = rowActions(schedule('s', { startAt: start, attemptLimit }), state, known);
    expect(actions.map((a) => a.kind)).toEqual(kinds);
  });

  it('explains why a schedule cannot be taken', () => {
    expect(rowActions(schedule('s', { startAt: start }), 'upcoming', none)).toEqual([
      { kind: 'not-started', tooltip: 'Ca thi chưa bắt đầu · bắt đầu lúc 10/03/2025 09:30.' },
    ]);
    expect(rowActions(schedule('s'), 'upcoming', none)).toEqual([
      { kind: 'not-started', tooltip: 'Ca thi chưa bắt đầu.' },
    ]);
    expect(rowActions(schedule('s'), 'ended', none)).toEqual([
      { kind: 'ended', tooltip: 'Ca thi đã kết thúc, không thể làm bài.' },
    ]);
  });

  it('points the result at the finished attempt', () => {
    expect(rowActions(schedule('s'), 'ended', graded)).toEqual([
      { kind: 'result', attemptId: 'a1' },
    ]);
  });
});

describe('home widget', () => {
  it.each([
    [59.6, 'còn 1 giờ'],
    [1439, 'còn 23 giờ'],
    [1440, 'còn 1 ngày'],
    [20 / 60, 'còn 0 phút'],
    [-3, 'còn 0 phút'],
  ])('%s minutes ahead reads %s', (minutes, text) => {
    expect(widgetCountdown(at(minutes), now)).toBe(text);
  });

  it('lists open exams first, leaves out finished and unknown ones, cuts to four', () => {
    const schedules = [
      schedule('up2', { startAt: at(300) }),
      schedule('submitted'),
      schedule('running'),
      schedule('fresh'),
      schedule('failed'),
      schedule('up1', { startAt: at(100) }),
      schedule('up3', { startAt: at(400) }),
      schedule('pending'),
    ];
    const attempts: Record<string, { settled: boolean; failed: boolean; status: string | null }> = {
      submitted: { settled: true, failed: false, status: 'submitted' },
      running: { settled: true, failed: false, status: 'in_progress' },
      fresh: { settled: true, failed: false, status: null },
      failed: { settled: true, failed: true, status: null },
      pending: { settled: false, failed: false, status: null },
    };
    const entries = widgetEntries(schedules, now, (id) => attempts[id]!);
    expect(entries.map((e) => `${e.kind}:${e.schedule.id}`)).toEqual([
      'open:running',
      'open:fresh',
      'upcoming:up1',
      'upcoming:up2',
    ]);
  });

  it('asks about only the first five ongoing exams', () => {
    const schedules = Array.from({ length: 7 }, (_, i) => schedule(`s${i}`));
    const asked: string[] = [];
    widgetEntries(schedules, now, (id) => {
      asked.push(id);
      return { settled: true, failed: false, status: null };
    });
    expect(asked).toEqual(['s0', 's1', 's2', 's3', 's4']);
  });
});

describe('durations', () => {
  it.each([
    [45, '45 phút', 'làm trong 45 phút', '. Thời gian 45 phút bắt đầu tính ngay'],
    [null, null, 'không giới hạn thời lượng', '. Bài này không giới hạn thời lượng.'],
    // The exam timer sets no deadline for 0 minutes: the list must not promise "0 phút".
    [0, null, 'không giới hạn thời lượng', '. Bài này không giới hạn thời lượng.'],
  ])('%s minutes read %s in the row', (durationMin, row, banner, confirm) => {
    const s = schedule('s', { durationMin, startAt: at(60), testName: 'Giữa kỳ' });
    expect(durationText(durationMin)).toBe(row);
    expect(bannerLine(s)).toContain(banner);
    expect(startConfirmText(s)).toContain(`"Giữa kỳ"${confirm}`);
  });
});
