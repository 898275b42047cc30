import {
  BarChart3,
  Bell,
  BookOpen,
  Building2,
  ClipboardCheck,
  FileBarChart,
  FolderOpen,
  GraduationCap,
  House,
  LayoutDashboard,
  Settings,
  Tags,
  UserRound,
  Users,
  type LucideIcon,
} from 'lucide-react';
import { resolveSpaceKind } from '../session/spaces';
import type { Role, SessionUser, Space } from '../session/types';

export interface NavEntry {
  title: string;
  to: string;
  icon: LucideIcon;
  /** Further path prefixes on which the entry counts as the current one. */
  alsoActive?: readonly string[];
}

/** `/` stands only for itself; any other prefix covers the path and everything below it. */
export function pathHasPrefix(path: string, prefix: string): boolean {
  if (prefix === '/') return path === '/';
  return path === prefix || path.startsWith(`${prefix}/`);
}

/** The longest of the entry's prefixes that covers the path, or null when it is not active. */
export function activePrefix(entry: NavEntry, path: string): string | null {
  let best: string | null = null;
  for (const prefix of [entry.to, ...(entry.alsoActive ?? [])]) {
    if (pathHasPrefix(path, prefix) && (best === null || prefix.length > best.length)) {
      best = prefix;
    }
  }
  return best;
}

export function isEntryActive(entry: NavEntry, path: string): boolean {
  return activePrefix(entry, path) !== null;
}

export const learnerNavigation: readonly NavEntry[] = [
  { title: 'Trang chủ', to: '/', icon: House },
  { title: 'Khoá học', to: '/courses', icon: BookOpen, alsoActive: ['/learn'] },
  { title: 'Bài thi', to: '/exams', icon: ClipboardCheck },
];

export const platformNavigation: readonly NavEntry[] = [
  { title: 'Tổng quan', to: '/', icon: LayoutDashboard },
  { title: 'Tổ chức', to: '/admin/organizations', icon: Building2 },
  { title: 'Người dùng', to: '/admin/users', icon: Users },
  { title: 'Thư viện media', to: '/admin/media', icon: FolderOpen },
  { title: 'Thông báo', to: '/notifications', icon: Bell },
  { title: 'Thống kê', to: '/admin/analytics', icon: BarChart3 },
];

const workspaceStart: readonly NavEntry[] = [
  { title: 'Tổng quan', to: '/', icon: LayoutDashboard },
  { title: 'Quản lý tổ chức', to: '/org', icon: Building2 },
  {
    title: 'Lớp & Học viên',
    to: '/admin/classes',
    icon: GraduationCap,
    alsoActive: ['/admin/students', '/admin/enrollments'],
  },
  { title: 'Khoá học', to: '/admin/courses', icon: BookOpen },
  { title: 'Thư viện media', to: '/admin/media', icon: FolderOpen },
  { title: 'Thẻ nội dung', to: '/admin/tags', icon: Tags },
  {
    title: 'Bài kiểm tra',
    to: '/admin/tests',
    icon: ClipboardCheck,
    alsoActive: [
      '/admin/questions',
      '/admin/exam-schedules',
      '/admin/requests',
      '/admin/quiz-requests',
      '/admin/attempt-requests',
      '/admin/answer-reviews',
    ],
  },
  { title: 'Thông báo', to: '/notifications', icon: Bell },
  { title: 'Thống kê', to: '/admin/analytics', icon: BarChart3 },
];

export const teacherNavigation: readonly NavEntry[] = [
  ...workspaceStart,
  { title: 'Báo cáo', to: '/admin/reports', icon: FileBarChart },
];

export const orgAdminNavigation: readonly NavEntry[] = [
  ...workspaceStart,
  { title: 'Cài đặt', to: '/admin/settings', icon: Settings },
];

/** Not in any side bar, but known to the breadcrumb trail. */
export const accountEntry: NavEntry = { title: 'Tài khoản', to: '/account', icon: UserRound };

export function navigationFor(user: SessionUser | null, space: Space | null): readonly NavEntry[] {
  if (!user) return learnerNavigation;
  switch (resolveSpaceKind(user, space)) {
    case 'personal':
      return learnerNavigation;
    case 'platform':
      return platformNavigation;
    case 'workspace':
      return user.role === 'teacher' ? teacherNavigation : orgAdminNavigation;
  }
}

const roleLabels: Record<Role, string> = {
  admin: 'Quản trị viên',
  teacher: 'Giảng viên',
  student: 'Học viên',
};

/** The label of the session user's role; a user without one reads as a learner. */
export function roleLabel(role: Role | null | undefined): string {
  return roleLabels[role ?? 'student'] ?? roleLabels.student;
}
