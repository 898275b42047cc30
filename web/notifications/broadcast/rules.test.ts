import { describe, expect, it } from 'vitest';
import {
  audiencesFor,
  buildBroadcastRequest,
  eventLabel,
  fieldErrors,
  sendBlocker,
  sentAudienceLabel,
  sentTime,
  type BroadcastDraft,
  type SenderKind,
} from './rules';

const draft = (extra: Partial<BroadcastDraft> = {}): BroadcastDraft => ({
  scope: 'org',
  orgId: '',
  audience: 'student',
  targetId: '',
  userIds: [],
  category: 'system',
  title: '  Lịch nghỉ lễ 2/9 ',
  body: '',
  scheduled: false,
  date: '',
  time: '',
  ...extra,
});

describe('building the send request', () => {
  it.each([
    [
      'owner, a role, now',
      draft({ audience: 'both' }),
      { scope: 'org', audience: { kind: 'role', role: 'both' } },
    ],
    [
      'platform administrator, everyone',
      draft({ scope: 'platform', orgId: 'platform', audience: 'admin' }),
      { scope: 'platform', audience: { kind: 'platformRole', platformRole: 'admin' } },
    ],
    [
      'platform administrator who picks an organization',
      draft({ scope: 'platform', orgId: 'o2', audience: 'both' }),
      { scope: 'org', orgId: 'o2', audience: { kind: 'role', role: 'both' } },
    ],
    [
      'teacher sending to the organization chosen, not the current one',
      draft({ orgId: 'o7', audience: 'teacher' }),
      { scope: 'org', orgId: 'o7', audience: { kind: 'role', role: 'teacher' } },
    ],
    [
      'owner, a class',
      draft({ audience: 'class', targetId: 'c1' }),
      { scope: 'org', audience: { kind: 'class', classId: 'c1' } },
    ],
    [
      'teacher, a course’s learners, in the chosen organization',
      draft({ orgId: 'o7', audience: 'course-students', targetId: 'k1' }),
      { scope: 'org', orgId: 'o7', audience: { kind: 'courseStudents', courseId: 'k1' } },
    ],
    [
      'owner, a course’s teachers',
      draft({ audience: 'course-teachers', targetId: 'k1' }),
      { scope: 'org', audience: { kind: 'courseTeachers', courseId: 'k1' } },
    ],
    [
      'owner, chosen users',
      draft({ audience: 'users', userIds: ['u1', 'u2'] }),
      { scope: 'org', audience: { kind: 'users', userIds: ['u1', 'u2'] } },
    ],
  ])('%s', (_name, input, expected) => {
    expect(buildBroadcastRequest(input)).toEqual({
      title: 'Lịch nghỉ lễ 2/9',
      category: 'system',
      ...expected,
    });
  });

  it('sends the body only when it has text, and a schedule as Vietnam time to the minute', () => {
    expect(
      buildBroadcastRequest(
        draft({ body: 'Nghỉ từ 1/9', scheduled: true, date: '2026-09-01', time: '07:30' }),
      ),
    ).toMatchObject({ body: 'Nghỉ từ 1/9', sendAt: '2026-09-01T07:30:00+07:00' });
    expect(buildBroadcastRequest(draft({ body: '   ' }))).not.toHaveProperty('body');
    expect(buildBroadcastRequest(draft({ date: '2026-09-01', time: '07:30' }))).not.toHaveProperty(
      'sendAt',
    );
  });
});

describe('checks before sending', () => {
  it.each<[string, Partial<BroadcastDraft>, SenderKind, string | null]>([
    [
      'scheduled without a time',
      { scheduled: true, date: '2026-09-01' },
      'owner',
      'Vui lòng chọn ngày và giờ gửi.',
    ],
    [
      'scheduled without a date',
      { scheduled: true, time: '08:00' },
      'owner',
      'Vui lòng chọn ngày và giờ gửi.',
    ],
    ['teacher without an organization', {}, 'teacher', 'Vui lòng chọn tổ chức nhận.'],
    [
      'a class audience without a class',
      { audience: 'class' },
      'owner',
      'Vui lòng chọn lớp học / khóa học nhận thông báo.',
    ],
    [
      'a course audience without a course',
      { audience: 'course-teachers' },
      'owner',
      'Vui lòng chọn lớp học / khóa học nhận thông báo.',
    ],
    [
      'chosen users, none chosen',
      { audience: 'users' },
      'owner',
      'Vui lòng chọn ít nhất một người nhận.',
    ],
    [
      'a complete scheduled draft',
      { scheduled: true, date: '2026-09-01', time: '08:00' },
      'owner',
      null,
    ],
    ['a teacher with an organization', { orgId: 'o7' }, 'teacher', null],
  ])('%s', (_name, extra, sender, expected) => {
    expect(sendBlocker(draft(extra), sender)).toBe(expected);
  });

  it.each<[string, Partial<BroadcastDraft>, ReturnType<typeof fieldErrors>]>([
    [
      'blank title, no audience',
      { title: '   ', audience: '' },
      { title: 'Vui lòng nhập tiêu đề.', audience: 'Vui lòng chọn đối tượng nhận.' },
    ],
    [
      'title of 501 characters',
      { title: 'a'.repeat(501) },
      { title: 'Tiêu đề không được dài quá 500 ký tự.' },
    ],
    ['title of 500 and body of 10,000', { title: 'a'.repeat(500), body: 'b'.repeat(10_000) }, {}],
    [
      'body of 10,001',
      { body: 'b'.repeat(10_001) },
      { body: 'Nội dung không được dài quá 10.000 ký tự.' },
    ],
  ])('%s', (_name, extra, expected) => {
    expect(fieldErrors(draft(extra))).toEqual(expected);
  });
});

describe('what the page shows', () => {
  it('offers organization audiences once an organization is in play', () => {
    expect(audiencesFor({ scope: 'platform', orgId: 'platform' })[0]!.value).toBe('user');
    expect(audiencesFor({ scope: 'platform', orgId: 'o2' })[0]!.value).toBe('student');
    expect(audiencesFor({ scope: 'org', orgId: '' })).toHaveLength(7);
  });

  it.each([
    [{ kind: 'role', role: 'both' }, 'Cả học viên và giảng viên'],
    [{ kind: 'role', role: 'teacher' }, 'Giảng viên'],
    [{ kind: 'role', role: 'student' }, 'Học viên'],
    [{ kind: 'class', classId: 'c' }, 'Một lớp học'],
    [{ kind: 'courseStudents', courseId: 'c' }, 'Học viên một khóa học'],
    [{ kind: 'courseTeachers', courseId: 'c' }, 'Giảng viên một khóa học'],
    [{ kind: 'users', userIds: ['u'] }, 'Người dùng cụ thể'],
    [{ kind: 'platformRole', platformRole: 'user' }, 'Toàn nền tảng'],
    [undefined, 'Đã gửi'],
  ] as const)('audience %j reads "%s"', (audience, label) => {
    expect(sentAudienceLabel(audience as never)).toBe(label);
  });

  it('writes the time of a sent notification short for today', () => {
    const now = new Date(2026, 8, 2, 15, 0);
    expect(sentTime(new Date(2026, 8, 2, 8, 5).toISOString(), now)).toBe('08:05');
    expect(sentTime(new Date(2026, 8, 1, 23, 59).toISOString(), now)).toBe('01/09/2026 23:59');
    expect(sentTime('not a time', now)).toBe('—');
  });

  it('names an automatic kind it does not know by its raw name', () => {
    expect(eventLabel('score_available')).toBe('Có điểm bài thi');
    expect(eventLabel('certificate.issued')).toBe('certificate.issued');
    expect(eventLabel('constructor')).toBe('constructor');
  });
});
