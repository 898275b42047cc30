// The broadcast form's rules, kept apart from the screen so each can be checked on its own.
import { format, isSameDay, isValid } from 'date-fns';
import type {
  BroadcastAudience,
  BroadcastRequest,
  NotificationCategory,
  SentNotification,
} from '../../core/contract/notifications';
import { MISSING } from '../../core/dates';
import { CATEGORY_LABELS } from '../format';

export type BroadcastScope = 'org' | 'platform';

/** Who is sending decides the form: its scope, its audiences and its organization field. */
export type SenderKind = 'owner' | 'teacher' | 'platform';

export interface AudienceOption {
  value: string;
  label: string;
  description: string;
}

export const ORG_AUDIENCES: readonly AudienceOption[] = [
  { value: 'student', label: 'Tất cả học viên', description: 'Học viên của tổ chức này.' },
  { value: 'teacher', label: 'Tất cả giảng viên', description: 'Giảng viên của tổ chức này.' },
  {
    value: 'both',
    label: 'Cả học viên và giảng viên',
    description: 'Toàn bộ thành viên của tổ chức này.',
  },
  { value: 'class', label: 'Một lớp học', description: 'Học viên trong một lớp cụ thể.' },
  {
    value: 'course-students',
    label: 'Học viên một khóa học',
    description: 'Học viên đang theo học một khóa cụ thể.',
  },
  {
    value: 'course-teachers',
    label: 'Giảng viên một khóa học',
    description: 'Giảng viên phụ trách một khóa cụ thể.',
  },
  { value: 'users', label: 'Người dùng cụ thể', description: 'Chọn từng tài khoản trong tổ chức.' },
];

export const PLATFORM_AUDIENCES: readonly AudienceOption[] = [
  { value: 'user', label: 'Tất cả người dùng', description: 'Mọi tài khoản thường trên nền tảng.' },
  { value: 'admin', label: 'Quản trị viên', description: 'Các tài khoản quản trị viên.' },
];

/** The organization choice of the platform form that means "no organization". */
export const WHOLE_PLATFORM = 'platform';

export interface BroadcastDraft {
  scope: BroadcastScope;
  /** The organization chosen in the form; empty (or the whole platform) when none is. */
  orgId: string;
  audience: string;
  /** The class or course of a target audience. */
  targetId: string;
  userIds: string[];
  category: NotificationCategory;
  title: string;
  body: string;
  scheduled: boolean;
  /** YYYY-MM-DD and HH:mm, read as Vietnam's time of day. */
  date: string;
  time: string;
}

export const isTargetAudience = (audience: string) =>
  audience === 'class' || audience === 'course-students' || audience === 'course-teachers';

export const orgChosen = (draft: Pick<BroadcastDraft, 'orgId'>) =>
  draft.orgId !== '' && draft.orgId !== WHOLE_PLATFORM;

/** Organization audiences when the form works in one, the platform's otherwise. */
export function audiencesFor(draft: Pick<BroadcastDraft, 'scope' | 'orgId'>) {
  return draft.scope === 'org' || orgChosen(draft) ? ORG_AUDIENCES : PLATFORM_AUDIENCES;
}

/**
 * The instant of a scheduled send. Staff think in Vietnam's time whatever the machine's zone, so
 * the date and time are read at UTC+7, with the seconds at zero.
 */
export function sendAtOf(date: string, time: string): string | null {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(date) || !/^\d{2}:\d{2}$/.test(time)) return null;
  const instant = new Date(`${date}T${time}:00+07:00`);
  return isValid(instant) ? `${date}T${time}:00+07:00` : null;
}

/** The first reason the draft cannot go out, as the toast shows it; null when it can. */
export function sendBlocker(draft: BroadcastDraft, sender: SenderKind): string | null {
  if (draft.scheduled && sendAtOf(draft.date, draft.time) === null) {
    return 'Vui lòng chọn ngày và giờ gửi.';
  }
  if (sender === 'teacher' && !orgChosen(draft)) return 'Vui lòng chọn tổ chức nhận.';
  if (isTargetAudience(draft.audience) && !draft.targetId) {
    return 'Vui lòng chọn lớp học / khóa học nhận thông báo.';
  }
  if (draft.audience === 'users' && draft.userIds.length === 0) {
    return 'Vui lòng chọn ít nhất một người nhận.';
  }
  return null;
}

export interface FieldErrors {
  audience?: string;
  title?: string;
  body?: string;
}

export function fieldErrors(draft: BroadcastDraft): FieldErrors {
  const errors: FieldErrors = {};
  if (!draft.audience) errors.audience = 'Vui lòng chọn đối tượng nhận.';
  if (!draft.title.trim()) errors.title = 'Vui lòng nhập tiêu đề.';
  else if (draft.title.length > 500) errors.title = 'Tiêu đề không được dài quá 500 ký tự.';
  if (draft.body.length > 10_000) errors.body = 'Nội dung không được dài quá 10.000 ký tự.';
  return errors;
}

function targetAudience(draft: BroadcastDraft): BroadcastAudience | null {
  switch (draft.audience) {
    case 'class':
      return { kind: 'class', classId: draft.targetId };
    case 'course-students':
      return { kind: 'courseStudents', courseId: draft.targetId };
    case 'course-teachers':
      return { kind: 'courseTeachers', courseId: draft.targetId };
    case 'users':
      return { kind: 'users', userIds: draft.userIds };
    default:
      return null;
  }
}

/** The body of the send call for a draft that passed `fieldErrors` and `sendBlocker`. */
export function buildBroadcastRequest(draft: BroadcastDraft): BroadcastRequest {
  const chosen = orgChosen(draft);
  const base = {
    title: draft.title.trim(),
    category: draft.category,
    ...(draft.body.trim() ? { body: draft.body } : {}),
    ...(draft.scheduled ? { sendAt: sendAtOf(draft.date, draft.time)! } : {}),
  };
  const where = chosen ? { scope: 'org' as const, orgId: draft.orgId } : { scope: draft.scope };
  const target = targetAudience(draft);
  if (target) return { ...base, ...where, audience: target };
  if (chosen || draft.scope === 'org') {
    return {
      ...base,
      ...where,
      audience: { kind: 'role', role: draft.audience as 'student' | 'teacher' | 'both' },
    };
  }
  return {
    ...base,
    scope: draft.scope,
    audience: { kind: 'platformRole', platformRole: draft.audience as 'user' | 'admin' },
  };
}

/** Who a sent notification went to, in a word or two. */
export function sentAudienceLabel(audience: BroadcastAudience | undefined): string {
  switch (audience?.kind) {
    case 'role':
      return audience.role === 'both'
        ? 'Cả học viên và giảng viên'
        : audience.role === 'teacher'
          ? 'Giảng viên'
          : 'Học viên';
    case 'class':
      return 'Một lớp học';
    case 'courseStudents':
      return 'Học viên một khóa học';
    case 'courseTeachers':
      return 'Giảng viên một khóa học';
    case 'users':
      return 'Người dùng cụ thể';
    case 'platformRole':
      return 'Toàn nền tảng';
    default:
      return 'Đã gửi';
  }
}

/** "HH:mm" today, "dd/MM/yyyy HH:mm" on other days, "—" for a time that is not one. */
export function sentTime(value: string, now: Date = new Date()): string {
  const date = new Date(value);
  if (!value || !isValid(date)) return MISSING;
  return format(date, isSameDay(date, now) ? 'HH:mm' : 'dd/MM/yyyy HH:mm');
}

export const sentLine = (sent: SentNotification) =>
  `${CATEGORY_LABELS[sent.category]} · ${sentAudienceLabel(sent.metadata?.audience)}`;

export const EVENT_LABELS: Record<string, string> = {
  'account.requested': 'Yêu cầu đăng ký tài khoản',
  'account.created': 'Tài khoản được tạo',
  'account.approved': 'Tài khoản được duyệt',
  'account.rejected': 'Tài khoản bị từ chối',
  'password.changed': 'Đổi mật khẩu',
  'enrollment.granted': 'Cấp quyền ghi danh',
  exam_scheduled: 'Lịch thi được tạo',
  attempt_submitted: 'Nộp bài thành công',
  score_available: 'Có điểm bài thi',
  attempt_request_created: 'Yêu cầu chấm lại',
  attempt_request_decided: 'Quyết định chấm lại',
  review_request_decided: 'Quyết định phúc khảo',
  quiz_request_created: 'Yêu cầu bài kiểm tra',
  quiz_request_decided: 'Quyết định bài kiểm tra',
};

/** A kind the page has no label for shows its raw name. */
export const eventLabel = (kind: string) =>
  Object.hasOwn(EVENT_LABELS, kind) ? EVENT_LABELS[kind]! : kind;
