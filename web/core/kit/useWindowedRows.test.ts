import { describe, expect, it } from 'vitest';
import { itemsInRows, rowCountFor, rowOffsets, visibleRows } from './useWindowedRows';

const even = (n: number, h = 100) => rowOffsets(n, () => h);

describe('rows for items laid in columns', () => {
  it.each([
    [0, 3, 0],
    [1, 3, 1],
    [3, 3, 1],
    [4, 3, 2],
    [2000, 3, 667],
    [5, 0, 5], // a zero column count still lays one item per row
    [5, 2.7, 3],
  ])('%i items in %s columns make %i rows', (count, columns, rows) => {
    expect(rowCountFor(count, columns)).toBe(rows);
  });
});

describe('offsets', () => {
  it('add up the heights, measured or not, and end with the total', () => {
    expect(rowOffsets(4, (row) => (row === 1 ? 50 : 100))).toEqual([0, 100, 150, 250, 350]);
    expect(rowOffsets(0, () => 100)).toEqual([0]);
  });
});

describe('which rows are rendered for a scroll position', () => {
  it.each([
    // name, offsets, top, height, overscan, expected
    ['top of the list, no overscan', even(100), 0, 300, 0, { start: 0, end: 3 }],
    ['top of the list, overscan 2', even(100), 0, 300, 2, { start: 0, end: 5 }],
    ['scrolled into the middle', even(100), 1050, 300, 1, { start: 9, end: 15 }],
    [
      'a row edge on the viewport bottom is not in view',
      even(100),
      1000,
      300,
      0,
      { start: 10, end: 13 },
    ],
    ['list starts below the viewport top', even(100), -250, 300, 0, { start: 0, end: 1 }],
    ['list wholly below the viewport', even(100), -900, 300, 2, { start: 0, end: 2 }],
    ['list wholly above the viewport', even(100), 20_000, 300, 2, { start: 98, end: 100 }],
    ['near the end clamps to the last row', even(100), 9_900, 300, 3, { start: 96, end: 100 }],
    ['fewer rows than fit', even(2), 0, 900, 3, { start: 0, end: 2 }],
    ['no rows', even(0), 0, 900, 3, { start: 0, end: 0 }],
    [
      'zero-height viewport keeps the first row and its overscan',
      even(50),
      0,
      0,
      1,
      { start: 0, end: 2 },
    ],
    [
      'rows of different heights',
      rowOffsets(6, (row) => [40, 40, 200, 40, 40, 40][row]!),
      100,
      200,
      0,
      { start: 2, end: 4 },
    ],
  ] as const)('%s', (_name, offsets, top, height, overscan, expected) => {
    expect(visibleRows([...offsets], top, height, overscan)).toEqual(expected);
  });
});

describe('items held by the rendered rows of a grid', () => {
  it.each([
    [{ start: 0, end: 3 }, 3, 2000, { start: 0, end: 9 }],
    [{ start: 10, end: 14 }, 3, 2000, { start: 30, end: 42 }],
    // The last row of a grid may be short.
    [{ start: 664, end: 667 }, 3, 2000, { start: 1992, end: 2000 }],
    [{ start: 2, end: 5 }, 1, 4, { start: 2, end: 4 }],
    [{ start: 0, end: 0 }, 3, 0, { start: 0, end: 0 }],
  ])('rows %o in %i columns of %i items', (rows, columns, count, expected) => {
    expect(itemsInRows(rows, columns, count)).toEqual(expected);
  });
});
