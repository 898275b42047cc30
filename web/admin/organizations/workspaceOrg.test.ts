import { describe, expect, it } from 'vitest';
import type { OrgMembership, WorkspaceEntry } from '../../core/session';
import { currentWorkspaceOrg, orgViewKind, staffActionBlock } from './workspaceOrg';

const membership = (over: Partial<OrgMembership>): OrgMembership => ({
  orgId: 'o1',
  name: 'Bách khoa',
  slug: 'bach-khoa',
  role: 'teacher',
  permission: 'edit',
  isOwner: false,
  ...over,
});

const entry: WorkspaceEntry = {
  active: true,
  orgId: 'o2',
  orgName: 'Sao Mai',
  orgSlug: 'sao-mai',
  role: 'teacher',
  permission: 'view',
  isOwner: false,
};

describe('which organization view a member gets', () => {
  it.each([
    { who: 'the owner', org: membership({ role: 'admin', isOwner: true }), view: 'owner' },
    {
      who: 'an administrator without ownership',
      org: membership({ role: 'admin' }),
      view: 'owner',
    },
    { who: 'an editing teacher', org: membership({}), view: 'delegated' },
    { who: 'a viewing teacher', org: membership({ permission: 'view' }), view: 'read-only' },
    // A learner never gets an organization view, whatever the flags say.
    { who: 'a learner', org: membership({ role: 'student', isOwner: true }), view: null },
    { who: 'someone without organization', org: null, view: null },
  ])('$who → $view', ({ org, view }) => {
    expect(orgViewKind(currentWorkspaceOrg({ org }, null))).toBe(view);
  });

  it('falls back to the workspace being looked at', () => {
    const user = { org: null, spaces: { workspaces: [entry] } };
    expect(currentWorkspaceOrg(user, { mode: 'workspace', orgId: 'o2' })).toMatchObject({
      name: 'Sao Mai',
      permission: 'view',
    });
    expect(currentWorkspaceOrg(user, { mode: 'workspace', orgId: 'other' })).toBeNull();
    expect(currentWorkspaceOrg(user, { mode: 'personal' })).toBeNull();
  });
});

describe('staff list entries', () => {
  const owner = { userId: 'u-owner', isOwner: true };
  const teacher = { userId: 'u-teacher', isOwner: false };
  const colleague = { userId: 'u-2', role: 'teacher', permission: 'view' };
  it.each([
    { caller: owner, action: 'edit', member: colleague, block: null },
    { caller: owner, action: 'remove', member: colleague, block: null },
    {
      caller: owner,
      action: 'edit',
      member: { ...colleague, userId: 'u-owner' },
      block: 'Bạn không thể thay đổi tư cách của chính mình.',
    },
    {
      caller: teacher,
      action: 'edit',
      member: colleague,
      block: 'Chỉ chủ sở hữu mới có thể đổi vai trò hoặc quyền hạn.',
    },
    {
      caller: teacher,
      action: 'remove',
      member: colleague,
      block: 'Chỉ chủ sở hữu tổ chức mới có thể gỡ giảng viên.',
    },
    {
      caller: teacher,
      action: 'remove',
      member: { ...colleague, userId: 'u-teacher' },
      block: 'Bạn không thể thay đổi tư cách của chính mình.',
    },
  ] as const)(
    '$action by $caller.userId on $member.userId',
    ({ caller, action, member, block }) => {
      expect(staffActionBlock(action, member, caller)).toBe(block);
    },
  );
});
