import { describe, expect, it } from 'vitest';
import { org, user, workspace } from '../../test/fixtures';
import type { Space } from '../session/types';
import {
  isEntryActive,
  learnerNavigation,
  navigationFor,
  orgAdminNavigation,
  platformNavigation,
  teacherNavigation,
  type NavEntry,
} from './navigation';

const entry = (title: string, set: readonly NavEntry[]) => {
  const found = set.find((e) => e.title === title);
  if (!found) throw new Error(`no entry ${title}`);
  return found;
};

describe('navigation entry activity', () => {
  it.each([
    ['home is active only on itself', 'Trang chủ', learnerNavigation, '/', true],
    ['home is not active below it', 'Trang chủ', learnerNavigation, '/courses', false],
    ['an entry is active on its own path', 'Khoá học', learnerNavigation, '/courses', true],
    ['and on paths below it', 'Khoá học', learnerNavigation, '/courses/c1/lectures/l1', true],
    ['but not on a longer word', 'Khoá học', learnerNavigation, '/courses-archive', false],
    [
      'courses stay active in the learning player',
      'Khoá học',
      learnerNavigation,
      '/learn/c1',
      true,
    ],
    ['also deeper in it', 'Khoá học', learnerNavigation, '/learn/c1/lectures/l2', true],
    [
      'classes cover the student pages',
      'Lớp & Học viên',
      teacherNavigation,
      '/admin/students/s1',
      true,
    ],
    [
      'tests cover exam schedules',
      'Bài kiểm tra',
      teacherNavigation,
      '/admin/exam-schedules/new',
      true,
    ],
    ['tests do not cover tags', 'Bài kiểm tra', teacherNavigation, '/admin/tags', false],
  ])('%s', (_, title, set, path, active) => {
    expect(isEntryActive(entry(title, set), path)).toBe(active);
  });
});

describe('navigation set by space', () => {
  const lumora = workspace('lumora', { orgSlug: 'lumora', orgName: 'Lumora' });
  const platformAdmin = user({
    role: 'admin',
    platformRole: 'admin',
    org: null,
    spaces: { platform: true, personal: null, workspaces: [lumora] },
  });
  const cases: [string, ReturnType<typeof user> | null, Space | null, readonly NavEntry[]][] = [
    ['nobody signed in', null, null, learnerNavigation],
    [
      'a student',
      user({ role: 'student', org: org('x', { role: 'student' }) }),
      null,
      learnerNavigation,
    ],
    ['a teacher in their workspace', user(), { mode: 'workspace', orgId: 'x' }, teacherNavigation],
    [
      'an organization admin',
      user({ role: 'admin', org: org('x', { role: 'admin' }) }),
      { mode: 'workspace', orgId: 'x' },
      orgAdminNavigation,
    ],
    [
      'a platform admin in the platform space',
      platformAdmin,
      { mode: 'platform' },
      platformNavigation,
    ],
    [
      'a platform admin in a workspace they belong to',
      platformAdmin,
      { mode: 'workspace', orgId: 'lumora' },
      orgAdminNavigation,
    ],
  ];
  it.each(cases)('%s', (_, who, space, expected) => {
    expect(navigationFor(who, space)).toBe(expected);
  });

  it('teachers get reports where organization admins get settings', () => {
    expect(teacherNavigation.at(-1)?.to).toBe('/admin/reports');
    expect(orgAdminNavigation.at(-1)?.to).toBe('/admin/settings');
    expect(orgAdminNavigation.slice(0, -1)).toEqual(teacherNavigation.slice(0, -1));
  });
});
