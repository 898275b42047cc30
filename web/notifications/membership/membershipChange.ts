// What the page does when the service says the user's organizations or roles changed: take the
// new rights at once, leave a workspace the user lost, and say what happened in plain words.
import { membershipChange, type MembershipChange } from '../../core/contract/notifications';
import { resolveSpaceKind, spacesOf, isPlatformAdmin } from '../../core/session/spaces';
import type { Session, SessionUser, Space } from '../../core/session/types';
import { streamOrgId } from '../stream/NotificationStream';

const ROLE_LABELS = { admin: 'Quản trị viên', teacher: 'Giảng viên', student: 'Học viên' } as const;

export interface MembershipDeps {
  getSession(): Session | null;
  getSpace(): Space | null;
  setSpace(space: Space): void;
  /** The shared session refresh (new token, user, organizations and spaces). */
  refresh(): Promise<unknown>;
  clearCache(): void;
  goHome(): void;
  notify: {
    warning(text: string): void;
    info(text: string): void;
    success(
      text: string,
      options: { description: string; duration: number; switchTo?: () => void },
    ): void;
  };
  switchToWorkspace(orgId: string, user: SessionUser): void;
}

function orgName(user: SessionUser, orgId: string | undefined): string | null {
  if (!orgId) return null;
  const spaces = spacesOf(user);
  const workspace = spaces.workspaces.find((w) => w.orgId === orgId);
  if (workspace) return workspace.orgName;
  if (spaces.personal?.orgId === orgId) return spaces.personal.orgName;
  if (user.org?.orgId === orgId) return user.org.name;
  return null;
}

/** A payload that does not fit reads as "something changed" with no organization. */
export function readMembershipChange(payload: unknown): MembershipChange {
  const parsed = membershipChange.safeParse(payload);
  return parsed.success ? parsed.data : { action: 'changed' };
}

export async function handleMembershipChange(payload: unknown, deps: MembershipDeps) {
  const event = readMembershipChange(payload);
  const before = deps.getSession();
  if (!before) return;
  const space = deps.getSpace();
  const current =
    resolveSpaceKind(before.user, space) === 'workspace' ? streamOrgId(before, space) : null;
  const subject = event.orgId ?? current ?? undefined;
  const nameBefore = orgName(before.user, subject);

  await deps.refresh();
  const after = deps.getSession();
  if (!after) return;
  const name = orgName(after.user, subject) ?? nameBefore ?? 'một tổ chức';

  if (current) {
    const stillMember =
      after.user.org?.orgId === current &&
      spacesOf(after.user).workspaces.some((w) => w.orgId === current);
    if (!stillMember) {
      const lostName = orgName(after.user, current) ?? orgName(before.user, current) ?? name;
      deps.setSpace({ mode: isPlatformAdmin(after.user) ? 'platform' : 'personal' });
      await deps.refresh();
      deps.clearCache();
      deps.goHome();
      deps.notify.warning(
        `Bạn không còn quyền truy cập ${lostName}. Đã chuyển về không gian của bạn.`,
      );
      return;
    }
    if (event.orgId === current) deps.clearCache();
  }

  if (event.action === 'added' && event.orgId) {
    const orgId = event.orgId;
    const role = event.role ? ` (${ROLE_LABELS[event.role]})` : '';
    const listed = spacesOf(after.user).workspaces.some((w) => w.orgId === orgId);
    deps.notify.success(`Bạn đã được thêm vào ${name}${role}.`, {
      description: listed
        ? 'Tổ chức đã có trong mục Không gian.'
        : 'Nội dung của tổ chức đã có trong không gian học tập của bạn.',
      duration: 10_000,
      switchTo: listed ? () => deps.switchToWorkspace(orgId, after.user) : undefined,
    });
    return;
  }
  if (event.action === 'removed') {
    deps.notify.info(`Bạn đã được gỡ khỏi ${name}.`);
    return;
  }
  deps.notify.info(
    event.orgId
      ? `Quyền của bạn trong ${name} đã thay đổi.`
      : 'Quyền truy cập tổ chức của bạn đã thay đổi.',
  );
}
