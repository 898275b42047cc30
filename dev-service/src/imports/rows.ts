// What one row of each import kind does. Every check answers in Vietnamese: the reasons end up in
// the error report the staff member downloads and reads.
import type { ServiceContext } from '../context.js';
import { vietnamDate } from '../learning/dates.js';
import { isLiveGrant } from '../learning/access.js';
import { hashPassword } from '../security/passwords.js';
import { newId } from '../security/tokens.js';
import { normalizeEmail } from '../store/database.js';
import type { Course, EnrollmentResource } from '../store/learning-types.js';
import type { Occupation, User } from '../store/types.js';
import { randomBytes } from 'node:crypto';
import type { ImportKind } from '../../../web/core/contract/imports.js';
import { classesOf } from './classes.js';
import { nameSlug } from '../../../web/core/contract/questions.js';
import { foldForSearch } from '../../../web/core/text/foldForSearch.js';

export type RowOutcome =
  | { result: 'succeeded' }
  | { result: 'skipped'; reason: string }
  | { result: 'failed'; reason: string };

/** Cells by column name; absent columns read as empty. */
export type RowCells = Record<string, string>;

/** What a row may need besides its cells: the job's organization and what earlier rows did. */
export interface RowScope {
  ctx: ServiceContext;
  orgId: string;
  /** Keys already handled in this file (e-mails, class codes, grants), to skip repeats. */
  seen: Set<string>;
  /** Hash of a fresh temporary password; the password itself is dropped once hashed. */
  temporaryPasswordHash: () => Promise<string>;
}

/**
 * Hashes of throw-away temporary passwords, a few computed ahead. Hashing is the slow step of a
 * learner import and runs on the thread pool, so keeping several in flight uses its threads
 * while rows are checked one after another on the main thread.
 */
export function temporaryPasswordHashes(ahead = 4): () => Promise<string> {
  const make = () => hashPassword(randomBytes(12).toString('base64url'));
  const queue: Promise<string>[] = [];
  return () => {
    while (queue.length < ahead) queue.push(make());
    return queue.shift()!;
  };
}

const OK: RowOutcome = { result: 'succeeded' };
const failed = (reason: string): RowOutcome => ({ result: 'failed', reason });
const skipped = (reason: string): RowOutcome => ({ result: 'skipped', reason });

/** Thrown by the cell readers; the row fails with the message. */
class RowProblem extends Error {}

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

function email(value: string, column: string): string {
  if (!EMAIL.test(value) || value.length > 254) {
    throw new RowProblem(`Cột ${column}: email không hợp lệ.`);
  }
  return normalizeEmail(value);
}

function date(value: string, column: string): string | null {
  if (value === '') return null;
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value);
  const parsed = match ? new Date(`${value}T00:00:00Z`) : null;
  if (!parsed || Number.isNaN(parsed.getTime()) || parsed.toISOString().slice(0, 10) !== value) {
    throw new RowProblem(`Cột ${column}: ngày phải theo dạng YYYY-MM-DD.`);
  }
  return value;
}

function text(value: string, column: string, max: number): string | null {
  if (value === '') return null;
  if (value.length > max) throw new RowProblem(`Cột ${column}: dài quá ${max} ký tự.`);
  return value;
}

function required(value: string, column: string): string {
  if (value === '') throw new RowProblem(`Thiếu giá trị ở cột bắt buộc ${column}.`);
  return value;
}

/** Lower case without Vietnamese marks, so "Sinh viên" and "sinh vien" match. */
const folded = (value: string) => foldForSearch(value).trim();

const OCCUPATIONS: Record<string, Occupation> = {
  student: 'student',
  'sinh vien': 'student',
  'hoc sinh': 'student',
  employee: 'employee',
  'nguoi di lam': 'employee',
  'nhan vien': 'employee',
};

function occupation(value: string): Occupation | null {
  if (value === '') return null;
  const found = OCCUPATIONS[folded(value)];
  if (!found) throw new RowProblem('Cột occupation: chỉ nhận "Sinh viên" hoặc "Người đi làm".');
  return found;
}

function phone(value: string): string | null {
  if (value === '') return null;
  if (!/^\+?[0-9][0-9 .-]{6,18}[0-9]$/.test(value)) {
    throw new RowProblem('Cột phone: số điện thoại không hợp lệ.');
  }
  return value.replace(/[ .-]/g, '');
}

function flag(value: string, column: string): boolean {
  const word = value.toLowerCase();
  if (word === '' || word === 'false') return false;
  if (word === 'true') return true;
  throw new RowProblem(`Cột ${column}: chỉ nhận true hoặc false.`);
}

function period(start: string | null, end: string | null, startColumn: string, endColumn: string) {
  if (start !== null && end !== null && end < start) {
    throw new RowProblem(`Cột ${endColumn} phải không sớm hơn ${startColumn}.`);
  }
}

/** A course of the organization by id, slug of its title, or its title in any letter case. */
function courseOf(scope: RowScope, value: string): Course {
  const wanted = folded(value);
  const slug = nameSlug(value);
  for (const course of scope.ctx.db.learning.courses.values()) {
    if (course.orgId !== scope.orgId || course.deletedAt !== null) continue;
    if (course.id === value || folded(course.title) === wanted || nameSlug(course.title) === slug) {
      return course;
    }
  }
  throw new RowProblem(`Không tìm thấy khoá học "${value}" trong tổ chức.`);
}

function memberOf(scope: RowScope, address: string, roles: string[], column: string): User {
  const user = scope.ctx.db.findUserByEmail(address);
  const membership = user ? scope.ctx.db.membership(user.id, scope.orgId) : undefined;
  if (!user || !membership?.active || !roles.includes(membership.role)) {
    throw new RowProblem(
      roles.includes('student')
        ? `Cột ${column}: ${address} chưa là học viên của tổ chức.`
        : `Cột ${column}: ${address} không phải giảng viên của tổ chức.`,
    );
  }
  return user;
}

async function importStudent(scope: RowScope, cells: RowCells): Promise<RowOutcome> {
  const { db, clock } = scope.ctx;
  const address = email(required(cells.email ?? '', 'email'), 'email');
  const fullName = text(required(cells.full_name ?? '', 'full_name'), 'full_name', 255)!;
  const dob = date(cells.date_of_birth ?? '', 'date_of_birth');
  if (dob !== null && dob > vietnamDate(clock.now())) {
    throw new RowProblem('Cột date_of_birth: ngày sinh ở tương lai.');
  }
  const phoneNumber = phone(cells.phone ?? '');
  const job = occupation(cells.occupation ?? '');
  const school = text(cells.school ?? '', 'school', 255);
  if (scope.seen.has(address)) return skipped('Email lặp lại trong file.');
  scope.seen.add(address);

  const now = clock.now();
  let user = db.findUserByEmail(address);
  if (!user) {
    // The temporary password never leaves the hashing step: the account keeps only its hash.
    const passwordHash = await scope.temporaryPasswordHash();
    user = db.findUserByEmail(address);
    if (!user) {
      user = db.addUser({
        id: newId(),
        email: address,
        fullName,
        passwordHash,
        status: 'active',
        platformRole: null,
        phone: phoneNumber,
        avatarUrl: null,
        createdAt: now,
        linkedToUserId: null,
      });
      if (dob !== null || job !== null || school !== null) {
        db.studentProfiles.set(user.id, {
          userId: user.id,
          dob,
          occupation: job,
          institution: school,
          updatedAt: now,
        });
      }
    }
  }
  const membership = db.membership(user.id, scope.orgId);
  if (membership?.active) {
    return membership.role === 'student'
      ? skipped('Đã là học viên của tổ chức.')
      : failed('Email thuộc một thành viên quản lý của tổ chức.');
  }
  if (membership) {
    membership.active = true;
    membership.role = 'student';
    membership.permission = 'view';
    membership.isOwner = false;
    membership.joinedAt = now;
  } else {
    db.addMembership({
      orgId: scope.orgId,
      userId: user.id,
      role: 'student',
      permission: 'view',
      isOwner: false,
      active: true,
      joinedAt: now,
    });
  }
  return OK;
}

function importClass(scope: RowScope, cells: RowCells): RowOutcome {
  const { db, clock } = scope.ctx;
  const name = text(required(cells.name ?? '', 'name'), 'name', 255)!;
  const code = text(cells.code ?? '', 'code', 20);
  const course = cells.course ? courseOf(scope, cells.course) : null;
  const teacher = cells.teacher_email
    ? memberOf(
        scope,
        email(cells.teacher_email, 'teacher_email'),
        ['admin', 'teacher'],
        'teacher_email',
      )
    : null;
  const startDate = date(cells.start_date ?? '', 'start_date');
  const endDate = date(cells.end_date ?? '', 'end_date');
  period(startDate, endDate, 'start_date', 'end_date');
  const isPublic = flag(cells.is_public ?? '', 'is_public');
  const memberIds: string[] = [];
  for (const entry of (cells.members ?? '').split(';')) {
    const address = entry.trim();
    if (address === '') continue;
    const user = memberOf(scope, email(address, 'members'), ['student'], 'members');
    if (!memberIds.includes(user.id)) memberIds.push(user.id);
  }
  const classes = classesOf(db);
  if (code !== null) {
    const key = code.toLowerCase();
    if (classes.some((c) => c.orgId === scope.orgId && c.code?.toLowerCase() === key)) {
      return failed(`Mã lớp "${code}" đã tồn tại.`);
    }
  }
  classes.push({
    id: newId(),
    orgId: scope.orgId,
    code,
    name,
    status: 'draft',
    isPublic,
    startDate,
    endDate,
    courseId: course?.id ?? null,
    teacherId: teacher?.id ?? null,
    memberIds,
    createdAt: clock.now(),
  });
  return OK;
}

function importEnrollment(scope: RowScope, cells: RowCells): RowOutcome {
  const { db, clock } = scope.ctx;
  const store = db.learning;
  const student = memberOf(
    scope,
    email(required(cells.student_email ?? '', 'student_email'), 'student_email'),
    ['student'],
    'student_email',
  );
  const course = courseOf(scope, required(cells.course ?? '', 'course'));
  let resourceType: EnrollmentResource = 'course';
  let resourceId = course.id;
  let chapterId: string | null = null;
  if (cells.chapter) {
    const wanted = folded(cells.chapter);
    const chapter = [...store.chapters.values()].find(
      (c) => c.courseId === course.id && folded(c.title) === wanted,
    );
    if (!chapter) throw new RowProblem(`Không tìm thấy chương "${cells.chapter}" trong khoá học.`);
    resourceType = 'chapter';
    resourceId = chapterId = chapter.id;
  }
  if (cells.lecture) {
    const wanted = folded(cells.lecture);
    const lecture = [...store.lectures.values()].find(
      (l) =>
        l.courseId === course.id &&
        (chapterId === null || l.chapterId === chapterId) &&
        folded(l.title) === wanted,
    );
    if (!lecture) {
      throw new RowProblem(`Không tìm thấy bài giảng "${cells.lecture}" trong khoá học.`);
    }
    resourceType = 'lecture';
    resourceId = lecture.id;
  }
  const today = vietnamDate(clock.now());
  const termStart = date(cells.term_start ?? '', 'term_start') ?? today;
  const termEnd = date(cells.term_end ?? '', 'term_end');
  period(termStart, termEnd, 'term_start', 'term_end');

  const key = `${student.id}:${resourceType}:${resourceId}`;
  if (scope.seen.has(key)) return skipped('Ghi danh lặp lại trong file.');
  scope.seen.add(key);
  const live = store
    .enrollmentsOf(student.id, course.id)
    .some(
      (e) =>
        e.resourceType === resourceType && e.resourceId === resourceId && isLiveGrant(e, today),
    );
  if (live) return skipped('Ghi danh đã tồn tại.');
  store.enrollments.push({
    id: newId(),
    userId: student.id,
    orgId: scope.orgId,
    courseId: course.id,
    resourceType,
    resourceId,
    type: 'granted',
    status: 'active',
    termStart,
    termEnd,
    createdAt: clock.now(),
  });
  return OK;
}

const HANDLERS: Record<
  ImportKind,
  (scope: RowScope, cells: RowCells) => RowOutcome | Promise<RowOutcome>
> = {
  students: importStudent,
  classes: importClass,
  enrollments: importEnrollment,
};

/** Runs one row; a bad cell fails the row, never the job. */
export async function importRow(
  kind: ImportKind,
  scope: RowScope,
  cells: RowCells,
): Promise<RowOutcome> {
  try {
    return await HANDLERS[kind](scope, cells);
  } catch (error) {
    if (error instanceof RowProblem) return failed(error.message);
    throw error;
  }
}
