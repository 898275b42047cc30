import { describe, expect, it } from 'vitest';
import { isWeakTag, itemPlace, timeTaken, type RelatedItem } from './related';

const item = (over: Partial<RelatedItem>): RelatedItem => ({
  contentType: 'lecture',
  contentId: 'x',
  title: 'Bài 1',
  courseName: 'Điện tử số',
  chapterName: 'Chương 2',
  ...over,
});

describe('result details', () => {
  it.each([
    ['2026-03-01T08:00:00Z', '2026-03-01T08:00:45Z', '45s'],
    ['2026-03-01T08:00:00Z', '2026-03-01T08:12:30Z', '12m 30s'],
    ['2026-03-01T08:00:00Z', null, '—'],
    ['2026-03-01T08:00:00Z', 'later', '—'],
    ['2026-03-01T08:10:00Z', '2026-03-01T08:00:00Z', '—'],
  ])('time from %s to %s reads %s', (start, end, text) => {
    expect(timeTaken(start, end)).toBe(text);
  });

  it.each([
    [item({}), 'Điện tử số · Chương 2'],
    [item({ chapterName: null }), 'Điện tử số'],
    [item({ contentType: 'chapter' }), 'Điện tử số'],
    [item({ contentType: 'course' }), null],
  ])('related item place %#', (related, place) => {
    expect(itemPlace(related)).toBe(place);
  });

  it.each([
    [49, true],
    [50, false],
  ])('a tag at %i%% is weak: %s', (scorePercent, weak) => {
    expect(isWeakTag({ scorePercent })).toBe(weak);
  });
});
