import { describe, expect, it } from 'vitest';
import { servicePath } from './paths';

describe('servicePath', () => {
  it.each([
    [{ courseId: 'c-1', lectureId: 'l 2' }, '/me/courses/c-1/lectures/l%202'],
    [{ courseId: '../admin', lectureId: 'x' }, '/me/courses/..%2Fadmin/lectures/x'],
    [{ courseId: 'a/b', lectureId: '?x=1#y' }, '/me/courses/a%2Fb/lectures/%3Fx%3D1%23y'],
    [{ courseId: 7, lectureId: 'đ' }, '/me/courses/7/lectures/%C4%91'],
  ])('encodes %j into its own segment', (params, expected) => {
    const path = servicePath('/me/courses/{courseId}/lectures/{lectureId}', params);
    expect(path).toBe(expected);
    // The endpoint the service sees keeps the template's shape.
    const resolved = new URL(`http://127.0.0.1/api/v1${path}`).pathname;
    expect(resolved.split('/')).toHaveLength(8);
    expect(resolved.startsWith('/api/v1/me/courses/')).toBe(true);
  });

  it.each([
    ['a dot segment', { id: '..' }],
    ['a single dot', { id: '.' }],
    ['an empty id', { id: '' }],
    ['a missing parameter', {}],
    ['an unused parameter', { id: '1', other: '2' }],
  ])('refuses %s', (_name, params) => {
    expect(() => servicePath('/courses/{id}', params)).toThrow();
  });

  it('refuses a template that is not a service path', () => {
    expect(() => servicePath('https://elsewhere/x')).toThrow();
  });
});
