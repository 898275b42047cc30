import { describe, expect, it } from 'vitest';
import { safeActionPath } from './actionPath';

describe('safeActionPath', () => {
  it.each([
    ['/exams', '/exams'],
    ['/learn/c1/lectures/l2', '/learn/c1/lectures/l2'],
    ['/courses/kho%C3%A1?tab=1#x', '/courses/kho%C3%A1?tab=1#x'],
    ['/notifications/', '/notifications/'],
    ['/', '/'],
  ])('follows the in-app path %s', (input, expected) => {
    expect(safeActionPath(input)).toBe(expected);
  });

  it.each([
    ['an outside address', 'https://evil.example/x'],
    ['a script address', 'javascript:alert(1)'],
    ['another host', '//evil.example/x'],
    ['a backslash', '/\\evil.example'],
    ['a relative path', 'exams'],
    ['a dot segment', '/learn/../admin'],
    ['an encoded dot segment', '/learn/%2e%2e/admin'],
    ['an empty segment', '/learn//admin'],
    ['a broken escape', '/learn/%zz'],
    ['a line break', '/exams\n'],
    ['nothing', undefined],
  ])('refuses %s', (_name, input) => {
    expect(safeActionPath(input)).toBeNull();
  });

  it('keeps an encoded slash inside its segment', () => {
    expect(safeActionPath('/courses/a%2Fb')).toBe('/courses/a%2Fb');
  });
});
