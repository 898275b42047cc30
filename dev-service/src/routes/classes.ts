// Staff manage their organization's classes: the class itself, who is in it, and the content it
// opens to them while published. Everything is scoped to the caller's organization; a class,
// learner or content of another organization answers like an unknown id.
import type { FastifyInstance, FastifyRequest } from 'fastify';
import { iso } from '../clock.js';
import { syncClassGrants } from '../classes/grants.js';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { badRequest, conflict, notFound } from '../http/errors.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import {
  classInOrg,
  classMemberIds,
  classesOf,
  codeTaken,
  contentsOf,
  nextClassCode,
  type ClassContentKind,
  type ClassContentRecord,
  type StudyClassRecord,
} from '../imports/classes.js';
import type { NotificationCenter } from '../notifications/center.js';
import { newId } from '../security/tokens.js';
import {
  addClassContent,
  addClassMember,
  addClassMembers,
  classById,
  classContents,
  classMembers,
  createClass,
  deleteClass,
  listClasses,
  removeClassContent,
  removeClassMember,
  updateClass,
  type ClassContent,
  type ClassMember,
  type StudyClass,
} from '../../../web/core/contract/classes.js';

export const CLASS_MESSAGES = {
  notFound: 'Class not found',
  codeTaken: 'Class code already exists',
  period: 'End date must be after start date',
  studentNotFound: 'Student not found',
  alreadyMember: 'Student is already in this class',
  notMember: 'Student is not in this class',
  contentNotFound: 'Content not found',
  alreadyAdded: 'Content is already in this class',
  notAdded: 'Content is not in this class',
} as const;

const CONTENT_KINDS: readonly string[] = ['course', 'chapter', 'lecture', 'test'];

export function registerClassRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
  notifications: NotificationCenter,
): void {
  const { db } = ctx;
  const store = db.learning;
  const read = [guards.authenticate, guards.requireOrgRole('admin', 'teacher')];
  const write = [...read, guards.requireOrgEdit];
  const orgOf = (request: FastifyRequest) => orgCallerOf(request).org.orgId;

  // Broadcasts aimed at a class reach its members.
  notifications.classMembers = (orgId, classId) => classMemberIds(db, orgId, classId);

  const classOf = (request: FastifyRequest, classId: string | undefined): StudyClassRecord => {
    const found = classId === undefined ? undefined : classInOrg(db, orgOf(request), classId);
    if (!found) throw notFound(CLASS_MESSAGES.notFound);
    return found;
  };

  const sync = (record: StudyClassRecord, deleted = false) =>
    syncClassGrants(db, record, ctx.clock.now(), { deleted });

  const classView = (record: StudyClassRecord): StudyClass => ({
    id: record.id,
    code: record.code,
    name: record.name,
    status: record.status,
    startDate: record.startDate,
    endDate: record.endDate,
    memberCount: record.memberIds.length,
    contentCount: contentsOf(record).length,
  });

  const memberView = (userId: string): ClassMember => {
    const user = db.users.get(userId);
    return {
      id: userId,
      studentId: userId,
      studentName: user?.fullName ?? '',
      studentEmail: user?.email ?? '',
    };
  };

  const membersView = (record: StudyClassRecord): ClassMember[] =>
    record.memberIds
      .map(memberView)
      .sort((a, b) => a.studentName.localeCompare(b.studentName, 'vi'));

  /** An active learner of the organization, else 404. */
  const learnerOf = (orgId: string, userId: string): string => {
    const membership = db.membership(userId, orgId);
    if (!membership?.active || membership.role !== 'student') {
      throw notFound(CLASS_MESSAGES.studentNotFound);
    }
    return userId;
  };

  /** The title of a content of the organization; undefined when it is gone or not the org's. */
  const contentTitle = (
    orgId: string,
    kind: ClassContentKind,
    contentId: string,
  ): { title: string; courseId: string | null } | undefined => {
    const live = (courseId: string) => {
      const course = store.courses.get(courseId);
      return course && course.orgId === orgId && course.deletedAt === null ? course : undefined;
    };
    switch (kind) {
      case 'course': {
        const course = live(contentId);
        return course && { title: course.title, courseId: course.id };
      }
      case 'chapter': {
        const chapter = store.chapters.get(contentId);
        return chapter && live(chapter.courseId)
          ? { title: chapter.title, courseId: chapter.courseId }
          : undefined;
      }
      case 'lecture': {
        const lecture = store.lectures.get(contentId);
        return lecture && live(lecture.courseId)
          ? { title: lecture.title, courseId: lecture.courseId }
          : undefined;
      }
      case 'test': {
        const test = db.exams.tests.get(contentId);
        return test && test.orgId === orgId ? { title: test.name, courseId: null } : undefined;
      }
    }
  };

  const contentView = (orgId: string, content: ClassContentRecord): ClassContent => {
    const found = contentTitle(orgId, content.kind, content.contentId);
    const title = found?.title ?? null;
    const view: ClassContent = {
      id: content.id,
      contentType: content.kind,
      courseId: found?.courseId ?? null,
      isRequired: content.isRequired,
      createdAt: iso(content.createdAt),
    };
    switch (content.kind) {
      case 'course':
        return { ...view, courseId: content.contentId, courseTitle: title };
      case 'chapter':
        return { ...view, chapterId: content.contentId, chapterTitle: title };
      case 'lecture':
        return { ...view, lectureId: content.contentId, lectureTitle: title };
      case 'test':
        return { ...view, testId: content.contentId, testTitle: title };
    }
  };

  const checkPeriod = (startDate: string | null, endDate: string | null) => {
    if (startDate !== null && endDate !== null && endDate < startDate) {
      throw badRequest(CLASS_MESSAGES.period);
    }
  };

  route(api, listClasses, read, ({ request, query }) => {
    const orgId = orgOf(request);
    // Reversed first, so classes made in the same instant still list newest first.
    return classesOf(db)
      .filter((c) => c.orgId === orgId && (query.status === undefined || c.status === query.status))
      .reverse()
      .sort((a, b) => b.createdAt - a.createdAt)
      .slice(0, query.limit)
      .map(classView);
  });

  route(api, classById, read, ({ request, params }) => classView(classOf(request, params.classId)));

  route(api, createClass, write, ({ request, body, reply }) => {
    const orgId = orgOf(request);
    const code = body.code === undefined || body.code === '' ? null : body.code;
    if (code !== null && codeTaken(db, orgId, code)) throw conflict(CLASS_MESSAGES.codeTaken);
    const startDate = body.startDate ?? null;
    const endDate = body.endDate ?? null;
    checkPeriod(startDate, endDate);
    const record: StudyClassRecord = {
      id: newId(),
      orgId,
      code: code ?? nextClassCode(db, orgId),
      name: body.name,
      status: 'draft',
      isPublic: false,
      startDate,
      endDate,
      courseId: null,
      teacherId: orgCallerOf(request).user.id,
      memberIds: [],
      contents: [],
      createdAt: ctx.clock.now(),
    };
    classesOf(db).push(record);
    reply.status(201);
    return classView(record);
  });

  route(api, updateClass, write, ({ request, params, body }) => {
    const record = classOf(request, params.classId);
    const code = body.code === undefined ? record.code : body.code === '' ? null : body.code;
    if (code !== null && code !== record.code && codeTaken(db, record.orgId, code, record.id)) {
      throw conflict(CLASS_MESSAGES.codeTaken);
    }
    const startDate = body.startDate === undefined ? record.startDate : body.startDate;
    const endDate = body.endDate === undefined ? record.endDate : body.endDate;
    checkPeriod(startDate, endDate);
    record.name = body.name ?? record.name;
    record.code = code;
    record.startDate = startDate;
    record.endDate = endDate;
    record.status = body.status ?? record.status;
    sync(record);
    return classView(record);
  });

  route(api, deleteClass, write, ({ request, params }) => {
    const record = classOf(request, params.classId);
    sync(record, true);
    const list = classesOf(db);
    list.splice(list.indexOf(record), 1);
    return null;
  });

  route(api, classMembers, read, ({ request, params, query }) =>
    membersView(classOf(request, params.classId)).slice(0, query.limit),
  );

  route(api, addClassMember, write, ({ request, params, body, reply }) => {
    const record = classOf(request, params.classId);
    const userId = learnerOf(record.orgId, body.userId);
    if (record.memberIds.includes(userId)) throw conflict(CLASS_MESSAGES.alreadyMember);
    record.memberIds.push(userId);
    sync(record);
    reply.status(201);
    return memberView(userId);
  });

  // All or nothing: one unknown learner refuses the batch; present members are left as they are.
  route(api, addClassMembers, write, ({ request, params, body, reply }) => {
    const record = classOf(request, params.classId);
    const userIds = body.userIds.map((userId) => learnerOf(record.orgId, userId));
    for (const userId of userIds) {
      if (!record.memberIds.includes(userId)) record.memberIds.push(userId);
    }
    sync(record);
    reply.status(201);
    return membersView(record);
  });

  route(api, removeClassMember, write, ({ request, params }) => {
    const record = classOf(request, params.classId);
    const at = record.memberIds.indexOf(params.studentId ?? '');
    if (at < 0) throw notFound(CLASS_MESSAGES.notMember);
    record.memberIds.splice(at, 1);
    sync(record);
    return null;
  });

  route(api, classContents, read, ({ request, params }) => {
    const record = classOf(request, params.classId);
    return contentsOf(record)
      .slice()
      .reverse()
      .sort((a, b) => b.createdAt - a.createdAt)
      .map((content) => contentView(record.orgId, content));
  });

  route(api, addClassContent, write, ({ request, params, body, reply }) => {
    const record = classOf(request, params.classId);
    const kind = body.contentType;
    const contentId =
      body.contentType === 'course'
        ? body.courseId
        : body.contentType === 'chapter'
          ? body.chapterId
          : body.contentType === 'lecture'
            ? body.lectureId
            : body.testId;
    if (!contentTitle(record.orgId, kind, contentId)) {
      throw notFound(CLASS_MESSAGES.contentNotFound);
    }
    const contents = contentsOf(record);
    if (contents.some((c) => c.kind === kind && c.contentId === contentId)) {
      throw conflict(CLASS_MESSAGES.alreadyAdded);
    }
    const content: ClassContentRecord = {
      id: newId(),
      kind,
      contentId,
      isRequired: body.isRequired,
      createdAt: ctx.clock.now(),
    };
    contents.push(content);
    sync(record);
    reply.status(201);
    return contentView(record.orgId, content);
  });

  route(api, removeClassContent, write, ({ request, params }) => {
    const record = classOf(request, params.classId);
    const contents = contentsOf(record);
    const at = CONTENT_KINDS.includes(params.contentType ?? '')
      ? contents.findIndex((c) => c.kind === params.contentType && c.contentId === params.contentId)
      : -1;
    if (at < 0) throw notFound(CLASS_MESSAGES.notAdded);
    contents.splice(at, 1);
    sync(record);
    return null;
  });
}
