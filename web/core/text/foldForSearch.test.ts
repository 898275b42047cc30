import { describe, expect, it } from 'vitest';
import { foldForSearch, matchesSearch } from './foldForSearch';

describe('foldForSearch', () => {
  it.each([
    ['Thiết kế vi mạch', 'thiet ke vi mach'],
    ['ĐIỆN TỬ đơn giản', 'dien tu don gian'],
    ['Ước lượng Ứng dụng', 'uoc luong ung dung'],
    ['plain ASCII', 'plain ascii'],
  ])('%s → %s', (text, folded) => {
    expect(foldForSearch(text)).toBe(folded);
  });

  it.each([
    ['Khoá học Điện tử', 'dien tu', true],
    ['Khoá học Điện tử', '  ĐIỆN  ', true],
    ['Khoá học Điện tử', 'vi mach', false],
    [null, 'x', false],
    ['anything', '   ', true],
  ])('%s matches %j: %s', (haystack, query, expected) => {
    expect(matchesSearch(haystack, query)).toBe(expected);
  });
});
