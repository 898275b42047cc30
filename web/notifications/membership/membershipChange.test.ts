import { describe, expect, it, vi } from 'vitest';
import type { Session, SessionUser, Space } from '../../core/session/types';
import { handleMembershipChange } from './membershipChange';

const workspace = (orgId: string, orgName: string) => ({
  active: true,
  orgId,
  orgName,
  orgSlug: orgId,
  isOwner: false,
  permission: 'edit' as const,
  role: 'teacher' as const,
});

function teacherIn(orgs: Array<[string, string]>, current: string | null, platform = false) {
  const first = orgs.find(([id]) => id === current);
  return {
    id: 'u1',
    email: 'vo.lan@lumora.vn',
    role: 'teacher',
    platformRole: platform ? 'admin' : null,
    org: first
      ? {
          orgId: first[0],
          name: first[1],
          slug: first[0],
          role: 'teacher',
          permission: 'edit',
          isOwner: false,
        }
      : null,
    spaces: {
      platform,
      personal: null,
      workspaces: orgs.map(([id, name]) => workspace(id, name)),
    },
  } as SessionUser;
}

function run(opts: { before: SessionUser; after: SessionUser; space: Space; payload: unknown }) {
  let session: Session = { accessToken: 't', user: opts.before };
  let space = opts.space;
  const log: string[] = [];
  const switchTo = vi.fn();
  const deps = {
    getSession: () => session,
    getSpace: () => space,
    setSpace: (next: Space) => {
      space = next;
      log.push(`space:${next.mode}`);
    },
    refresh: () => {
      session = { accessToken: 't2', user: opts.after };
      log.push('refresh');
      return Promise.resolve('t2');
    },
    clearCache: () => log.push('clear'),
    goHome: () => log.push('home'),
    notify: {
      warning: (text: string) => log.push(`warning:${text}`),
      info: (text: string) => log.push(`info:${text}`),
      success: (
        text: string,
        options: { description: string; duration: number; switchTo?: () => void },
      ) => {
        log.push(`success:${text}|${options.description}|${options.switchTo ? 'switch' : '-'}`);
        options.switchTo?.();
      },
    },
    switchToWorkspace: switchTo,
  };
  return { done: handleMembershipChange(opts.payload, deps), log, switchTo };
}

const bk: [string, string] = ['o1', 'Bách khoa'];
const vlsi: [string, string] = ['o2', 'VLSI Lab'];

describe('membership changes', () => {
  it.each([
    {
      name: 'losing the open workspace moves to the personal space',
      before: teacherIn([bk, vlsi], 'o1'),
      after: teacherIn([vlsi], null),
      payload: { orgId: 'o1', action: 'removed' },
      log: [
        'refresh',
        'space:personal',
        'refresh',
        'clear',
        'home',
        'warning:Bạn không còn quyền truy cập Bách khoa. Đã chuyển về không gian của bạn.',
      ],
    },
    {
      name: 'a platform administrator goes back to the platform space',
      before: teacherIn([bk], 'o1', true),
      after: teacherIn([], null, true),
      payload: { orgId: 'o1', action: 'removed' },
      log: [
        'refresh',
        'space:platform',
        'refresh',
        'clear',
        'home',
        'warning:Bạn không còn quyền truy cập Bách khoa. Đã chuyển về không gian của bạn.',
      ],
    },
    {
      name: 'being added elsewhere offers the switch',
      before: teacherIn([bk], 'o1'),
      after: teacherIn([bk, vlsi], 'o1'),
      payload: { orgId: 'o2', action: 'added', role: 'teacher' },
      log: [
        'refresh',
        'success:Bạn đã được thêm vào VLSI Lab (Giảng viên).|Tổ chức đã có trong mục Không gian.|switch',
      ],
    },
    {
      name: 'a change in the open workspace clears the cache',
      before: teacherIn([bk], 'o1'),
      after: teacherIn([bk], 'o1'),
      payload: { orgId: 'o1', action: 'role_changed' },
      log: ['refresh', 'clear', 'info:Quyền của bạn trong Bách khoa đã thay đổi.'],
    },
    {
      name: 'removal from another organization keeps its old name',
      before: teacherIn([bk, vlsi], 'o1'),
      after: teacherIn([bk], 'o1'),
      payload: { orgId: 'o2', action: 'removed' },
      log: ['refresh', 'info:Bạn đã được gỡ khỏi VLSI Lab.'],
    },
    {
      name: 'a payload that is not JSON reads as a general change',
      before: teacherIn([bk], 'o1'),
      after: teacherIn([bk], 'o1'),
      payload: 'garbled',
      log: ['refresh', 'info:Quyền truy cập tổ chức của bạn đã thay đổi.'],
    },
  ])('$name', async ({ before, after, payload, log }) => {
    const t = run({ before, after, space: { mode: 'workspace', orgId: 'o1' }, payload });
    await t.done;
    expect(t.log).toEqual(log);
  });

  it('adds a learner without a switch when the organization is not a workspace', async () => {
    const learner = {
      ...teacherIn([], null),
      role: 'student',
      spaces: { platform: false, personal: null, workspaces: [] },
    } as SessionUser;
    const t = run({
      before: learner,
      after: learner,
      space: { mode: 'personal' },
      payload: { orgId: 'o9', action: 'added' },
    });
    await t.done;
    expect(t.log).toEqual([
      'refresh',
      'success:Bạn đã được thêm vào một tổ chức.|Nội dung của tổ chức đã có trong không gian học tập của bạn.|-',
    ]);
    expect(t.switchTo).not.toHaveBeenCalled();
  });
});
