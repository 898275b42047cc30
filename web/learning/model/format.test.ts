import { describe, expect, it } from 'vitest';
import { compactDuration, formatPrice, longDuration } from './format';

describe('texts of numbers', () => {
  it.each([
    [0, 'Miễn phí'],
    [-5, 'Miễn phí'],
    [null, 'Miễn phí'],
    [999, '999 ₫'],
    [1000, '1.000 ₫'],
    [1500000, '1.500.000 ₫'],
  ])('price %s reads %s', (vnd, text) => {
    expect(formatPrice(vnd)).toBe(text);
  });

  it.each([
    [0, '0s'],
    [-3, '0s'],
    [59.6, '1m'],
    [3600, '1h'],
    [3725, '1h 2m 5s'],
    [3605, '1h 5s'],
  ])('compact duration of %s s is %s', (s, text) => {
    expect(compactDuration(s)).toBe(text);
  });

  it.each([
    [10, '1 phút'],
    [25 * 60, '25 phút'],
    [59 * 60 + 40, '1 giờ'],
    [2 * 3600, '2 giờ'],
    [3600 + 5 * 60, '1 giờ 5 phút'],
  ])('long duration of %s s is %s', (s, text) => {
    expect(longDuration(s)).toBe(text);
  });
});
