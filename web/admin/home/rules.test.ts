import { describe, expect, it } from 'vitest';
import {
  formatTrend,
  mergeCourseReports,
  mergeSeries,
  passRateText,
  sparkArea,
  sparkLine,
  sparkPoints,
  thirtyDayWindow,
  trendPercent,
  upcoming,
} from './rules';

const series = (...counts: number[]) =>
  counts.map((count, i) => ({ bucket: `2026-12-0${i + 1}`, count }));

describe('trend', () => {
  it.each([
    ['three points', [1, 2, 3], null],
    ['nothing to something', [0, 0, 0, 5], null],
    ['nothing to nothing', [0, 0, 0, 0], 0],
    ['a rise', [2, 2, 3, 3], 50],
    ['a fall', [4, 4, 1, 1], -75],
    ['an odd count puts the middle in the second half', [2, 1, 1, 1], -33.33333333333333],
  ])('%s', (_name, counts, expected) => {
    expect(trendPercent(series(...counts))).toBe(expected);
  });

  it('prints the size of the change with one decimal', () => {
    expect([formatTrend(50), formatTrend(-33.333)]).toEqual(['50.0 %', '33.3 %']);
  });
});

describe('merging', () => {
  it('adds video and document views of the same day and orders buckets', () => {
    const video = [
      { bucket: '2026-12-02', count: 3 },
      { bucket: '2026-12-01', count: 1 },
    ];
    const pdf = [
      { bucket: '2026-12-02', count: 2 },
      { bucket: '2026-12-03', count: 4 },
    ];
    expect(mergeSeries(video, pdf)).toEqual([
      { bucket: '2026-12-01', count: 1 },
      { bucket: '2026-12-02', count: 5 },
      { bucket: '2026-12-03', count: 4 },
    ]);
  });

  it('joins the two course reports by course id', () => {
    const stats = mergeCourseReports(
      [
        { course_id: 'c1', views: 12 },
        { course_id: 'c2', views: '7' },
      ],
      [
        { course_id: 'c1', attempts: 3, passRate: 66.6 },
        { course_id: 'c3', attempts: 1, passRate: null },
      ],
    );
    expect(Object.fromEntries(stats)).toEqual({
      c1: { views: 12, attempts: 3, passRate: 66.6 },
      c2: { views: 7, attempts: 0, passRate: null },
      c3: { views: 0, attempts: 1, passRate: null },
    });
  });

  it.each([
    [null, 'Chưa có bài nộp'],
    [66.6, '67% đạt'],
    [0, '0% đạt'],
  ])('pass rate %s reads %s', (rate, text) => {
    expect(passRateText(rate)).toBe(text);
  });
});

describe('sparkline', () => {
  it.each([
    ['a single point sits at the right edge', [5], [[220, 4]]],
    [
      'all zeros lie on the floor',
      [0, 0],
      [
        [0, 52],
        [220, 52],
      ],
    ],
    [
      'min and max span the box',
      [0, 2, 4],
      [
        [0, 52],
        [110, 28],
        [220, 4],
      ],
    ],
  ])('%s', (_name, counts, expected) => {
    expect(sparkPoints(counts)).toEqual(expected);
  });

  it('curves through the midpoints and ends on the last point', () => {
    const points = sparkPoints([0, 2, 4]);
    expect(sparkLine(points)).toBe('M0 52 Q0 52 55 40 Q110 28 165 16 T220 4');
    expect(sparkArea(points)).toBe(`${sparkLine(points)} L220 56 L0 56 Z`);
  });
});

describe('window and schedules', () => {
  it('spans thirty days up to now', () => {
    expect(thirtyDayWindow(new Date('2026-12-31T00:00:00Z'))).toEqual({
      from: '2026-12-01T00:00:00.000Z',
      to: '2026-12-31T00:00:00.000Z',
    });
  });

  it('keeps the next three schedules that have not started', () => {
    const now = new Date('2026-12-16T05:00:00Z');
    const list = [
      { id: 'past', startAt: '2026-12-16T04:59:00Z' },
      { id: 'd', startAt: '2026-12-20T00:00:00Z' },
      { id: 'none', startAt: null },
      { id: 'now', startAt: '2026-12-16T05:00:00Z' },
      { id: 'b', startAt: '2026-12-17T00:00:00Z' },
      { id: 'c', startAt: '2026-12-18T00:00:00Z' },
    ];
    expect(upcoming(list, now).map((s) => s.id)).toEqual(['now', 'b', 'c']);
  });
});
