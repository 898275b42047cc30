import { describe, expect, it } from 'vitest';
import {
  chapterNumber,
  countHolders,
  coverChanged,
  createCourseBody,
  durationText,
  holdersTitle,
  lectureNumber,
  tagsChanged,
  validateDetails,
  withKnownTags,
} from './rules';

describe('durationText', () => {
  it.each([
    [0, '0s'],
    [59.4, '59s'],
    [59.6, '1m'],
    [60, '1m'],
    [3605, '1h 5s'],
    [3660, '1h 1m'],
    [7322, '2h 2m 2s'],
    [-5, '0s'],
    [Number.NaN, '0s'],
    [null, '0s'],
    [undefined, '0s'],
  ])('%s seconds read %s', (seconds, text) => {
    expect(durationText(seconds)).toBe(text);
  });
});

describe('position labels', () => {
  it.each([
    [0, 'CHƯƠNG 01', 'Bài 01'],
    [8, 'CHƯƠNG 09', 'Bài 09'],
    [9, 'CHƯƠNG 10', 'Bài 10'],
    [119, 'CHƯƠNG 120', 'Bài 120'],
  ])('index %i is %s / %s', (index, chapter, lecture) => {
    expect(chapterNumber(index)).toBe(chapter);
    expect(lectureNumber(index)).toBe(lecture);
  });
});

describe('validateDetails', () => {
  const long = (n: number) => 'a'.repeat(n);
  it.each([
    ['a normal name', { name: 'Vi mạch', description: '' }, {}],
    ['a blank name', { name: '   ', description: '' }, { name: 'Vui lòng nhập tên khoá học' }],
    ['255 characters after trimming', { name: ` ${long(255)} `, description: '' }, {}],
    ['256 characters', { name: long(256), description: '' }, { name: 'Tối đa 255 ký tự' }],
    ['a 2000-character description', { name: 'x', description: long(2000) }, {}],
    [
      'a 2001-character description',
      { name: 'x', description: long(2001) },
      { description: 'Tối đa 2000 ký tự' },
    ],
  ])('%s', (_, values, errors) => {
    expect(validateDetails(values)).toEqual(errors);
  });

  it('names the record in the blank message', () => {
    expect(validateDetails({ name: '', description: '' }, 'Vui lòng nhập tên chương')).toEqual({
      name: 'Vui lòng nhập tên chương',
    });
  });
});

describe('createCourseBody', () => {
  it('leaves out an empty description, cover and tag list', () => {
    expect(
      createCourseBody({ name: ' Vi mạch ', description: '  ', cover: '', tagIds: [] }),
    ).toEqual({ name: 'Vi mạch' });
  });

  it('sends what was filled, trimmed', () => {
    expect(
      createCourseBody({ name: 'A', description: ' mô tả ', cover: '/u/c.png', tagIds: ['t1'] }),
    ).toEqual({ name: 'A', description: 'mô tả', thumbnailUrl: '/u/c.png', tagIds: ['t1'] });
  });
});

describe('edit dialog change checks', () => {
  it.each([
    [[], [], false],
    [['a', 'b'], ['b', 'a'], false],
    [['a'], ['a', 'b'], true],
    [['a', 'b'], ['a'], true],
    [['a', 'b'], ['a', 'c'], true],
  ])('tags %j → %j changed: %s', (before, after, changed) => {
    expect(tagsChanged(before, after)).toBe(changed);
  });

  it.each([
    ['', null, false],
    ['', undefined, false],
    ['/c.png', '/c.png', false],
    ['', '/c.png', true],
    ['/d.png', null, true],
  ])('cover %j over %j changed: %s', (form, current, changed) => {
    expect(coverChanged(form, current)).toBe(changed);
  });

  it('keeps the previous tags when an answer leaves them out', () => {
    expect(withKnownTags({ id: 'c1' }, ['t1']).tagIds).toEqual(['t1']);
    expect(withKnownTags({ id: 'c1', tagIds: null }, ['t1']).tagIds).toEqual(['t1']);
    expect(withKnownTags({ id: 'c1', tagIds: [] }, ['t1']).tagIds).toEqual([]);
    expect(withKnownTags({ id: 'c1' }, undefined).tagIds).toEqual([]);
  });
});

describe('countHolders', () => {
  const today = '2026-03-10';
  it('counts distinct learners whose term has not ended before today', () => {
    const entries = [
      { studentId: 's1', termEnd: null },
      { studentId: 's1', termEnd: '2026-12-31' },
      { studentId: 's2', termEnd: today },
      { studentId: 's3', termEnd: '2026-03-09' },
      { studentId: 's4' },
    ];
    expect(countHolders(entries, today)).toEqual({ count: 3, more: false });
  });

  it('marks a full page as possibly more, counting only what came back', () => {
    const entries = Array.from({ length: 100 }, (_, i) => ({ studentId: `s${i % 60}` }));
    const result = countHolders(entries, today);
    expect(result).toEqual({ count: 60, more: true });
    expect(holdersTitle(result)).toBe('60+ học viên sẽ không vào học được');
    expect(holdersTitle({ count: 2, more: false })).toBe('2 học viên sẽ không vào học được');
  });
});
