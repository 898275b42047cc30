import { describe, expect, it } from 'vitest';
import { org, user, workspace } from '../../test/fixtures';
import {
  buildSpaceList,
  currentSpaceKey,
  defaultSpaceKind,
  deriveSpaces,
  firstSpace,
  homeWorkspace,
  normaliseRole,
  resolveSpaceKind,
  soleWorkspace,
} from './spaces';
import type { SessionUser, Space } from './types';

const teacher = user({ role: 'teacher', org: org('x') });
const student = user({ role: 'student', org: org('s', { role: 'student', name: 'Trường S' }) });
const adminNoOrg = user({ role: 'admin', platformRole: 'admin', org: null });
const adminInLumora = user({
  role: 'admin',
  platformRole: 'admin',
  org: null,
  spaces: {
    platform: true,
    personal: null,
    workspaces: [workspace('other'), workspace('hq', { orgSlug: 'lumora', isOwner: true })],
  },
});

describe('normaliseRole', () => {
  it.each<[string, Partial<SessionUser>, string]>([
    [
      'organization role wins',
      { org: org('x', { role: 'teacher' }), platformRole: 'admin' },
      'teacher',
    ],
    ['platform admin without org', { org: null, platformRole: 'admin' }, 'admin'],
    ['anyone else', { org: null, platformRole: null }, 'student'],
  ])('%s', (_name, fields, expected) => {
    expect(normaliseRole(user(fields))).toBe(expected);
  });
});

describe('deriveSpaces', () => {
  it.each<[string, SessionUser, ReturnType<typeof deriveSpaces>]>([
    ['platform admin', adminNoOrg, { platform: true, personal: null, workspaces: [] }],
    [
      'student',
      student,
      {
        platform: false,
        personal: { active: true, orgId: 's', orgName: 'Trường S', orgSlug: 's' },
        workspaces: [],
      },
    ],
    [
      'student without org',
      user({ role: 'student', org: null }),
      { platform: false, personal: null, workspaces: [] },
    ],
    [
      'teacher',
      teacher,
      {
        platform: false,
        personal: null,
        workspaces: [
          {
            active: true,
            isOwner: false,
            orgId: 'x',
            orgName: 'Org x',
            orgSlug: 'x',
            permission: 'edit',
            role: 'teacher',
          },
        ],
      },
    ],
    [
      'teacher without org',
      user({ org: null }),
      { platform: false, personal: null, workspaces: [] },
    ],
  ])('%s', (_name, who, expected) => {
    expect(deriveSpaces(who)).toEqual(expected);
  });
});

describe('space in force', () => {
  it.each<[string, SessionUser, Space | null, string]>([
    ['teacher with one org, nothing stored', teacher, null, 'workspace'],
    [
      'stored workspace of an org the user left',
      teacher,
      { mode: 'workspace', orgId: 'gone' },
      'workspace',
    ],
    ['student with an org', student, null, 'personal'],
    ['student who stored the platform', student, { mode: 'platform' }, 'personal'],
    ['platform admin without org', adminNoOrg, null, 'platform'],
    [
      'platform admin who chose a workspace',
      adminInLumora,
      { mode: 'workspace', orgId: 'other' },
      'workspace',
    ],
    ['stored workspace without id uses the user org', teacher, { mode: 'workspace' }, 'workspace'],
    ['teacher who stored personal', teacher, { mode: 'personal' }, 'workspace'],
  ])('%s → %s', (_name, who, space, expected) => {
    expect(resolveSpaceKind(who, space)).toBe(expected);
  });

  it('falls back to the default kind, not the stored org, for a left organization', () => {
    expect(defaultSpaceKind(teacher)).toBe('workspace');
    expect(currentSpaceKey(teacher, { mode: 'workspace', orgId: 'gone' })).toBe('ws:x');
    expect(currentSpaceKey(adminInLumora, { mode: 'workspace', orgId: 'hq' })).toBe('ws:hq');
    expect(currentSpaceKey(adminNoOrg, null)).toBe('platform');
  });
});

describe('home and sole workspace, first space', () => {
  it.each<[string, SessionUser, string | null, string | null, Space]>([
    ['teacher with one org', teacher, null, 'x', { mode: 'workspace', orgId: 'x' }],
    ['platform admin in lumora', adminInLumora, 'hq', null, { mode: 'workspace', orgId: 'hq' }],
    ['platform admin without workspaces', adminNoOrg, null, null, { mode: 'platform' }],
    ['student', student, null, null, { mode: 'personal' }],
    [
      'teacher with two workspaces',
      user({
        org: null,
        spaces: { platform: false, personal: null, workspaces: [workspace('a'), workspace('b')] },
      }),
      null,
      null,
      { mode: 'personal' },
    ],
  ])('%s', (_name, who, home, sole, first) => {
    expect(homeWorkspace(who)?.orgId ?? null).toBe(home);
    expect(soleWorkspace(who)?.orgId ?? null).toBe(sole);
    expect(firstSpace(who)).toEqual(first);
  });
});

describe('buildSpaceList', () => {
  it('lists platform, personal, then workspaces with their badges', () => {
    const who = user({
      platformRole: 'admin',
      spaces: {
        platform: true,
        personal: { active: true, orgId: 'p', orgName: 'P', orgSlug: 'p' },
        workspaces: [
          workspace('a', { isOwner: true, orgName: 'A' }),
          workspace('b', { orgName: 'B' }),
        ],
      },
    });
    expect(buildSpaceList(who).map((e) => [e.key, e.label, 'badge' in e ? e.badge : null])).toEqual(
      [
        ['platform', 'Quản lý nền tảng', null],
        ['personal', 'Không gian cá nhân', null],
        ['ws:a', 'A', 'Chủ sở hữu'],
        ['ws:b', 'B', 'Giảng viên'],
      ],
    );
  });
});
