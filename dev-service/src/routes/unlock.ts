// Staff set a course's unlock rules: reads need staff of the token's organization, changes also the
// "edit" permission; records of other organizations answer like unknown ones.
import type { FastifyInstance, FastifyRequest } from 'fastify';
import type { CourseAuthoring } from '../authoring/courses.js';
import { UnlockRules } from '../authoring/unlock.js';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import {
  previewCourseUnlock,
  readCourseUnlock,
  readLectureUnlock,
  resetChapterGate,
  resetLectureGate,
  saveCourseUnlock,
  setChapterGate,
  setItemRule,
  setLectureGate,
} from '../../../web/core/contract/unlock.js';

export function registerUnlockRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
  authoring: CourseAuthoring,
): void {
  const rules = new UnlockRules(ctx);
  const read = [guards.authenticate, guards.requireOrgRole('admin', 'teacher')];
  const write = [...read, guards.requireOrgEdit];
  type Params = Record<string, string>;
  const orgOf = (request: FastifyRequest) => orgCallerOf(request).org;
  const courseOf = (request: FastifyRequest, params: Params) =>
    authoring.course(orgOf(request).orgId, params.id as string);
  const chapterOf = (request: FastifyRequest, params: Params) =>
    authoring.chapter(orgOf(request).orgId, params.id as string);
  const lectureOf = (request: FastifyRequest, params: Params) =>
    authoring.lecture(orgOf(request).orgId, params.id as string);

  route(api, readCourseUnlock, read, ({ request, params }) =>
    rules.config(courseOf(request, params)),
  );

  route(api, previewCourseUnlock, write, ({ request, params, body }) =>
    rules.preview(orgOf(request), courseOf(request, params), body),
  );

  route(api, saveCourseUnlock, write, ({ request, params, body }) =>
    rules.save(courseOf(request, params), body),
  );

  route(api, setChapterGate, write, ({ request, params, body }) => {
    const chapter = chapterOf(request, params);
    rules.setChapterGate(chapter, body.startOpen);
    return { id: chapter.id, startOpen: chapter.startOpen };
  });

  route(api, resetChapterGate, write, ({ request, params }) => {
    const chapter = chapterOf(request, params);
    rules.setChapterGate(chapter, null);
    return { id: chapter.id, startOpen: chapter.startOpen };
  });

  route(api, setLectureGate, write, ({ request, params, body }) => {
    const lecture = lectureOf(request, params);
    rules.setLectureGate(lecture, body);
    return rules.lectureRules(lecture);
  });

  route(api, resetLectureGate, write, ({ request, params }) => {
    const lecture = lectureOf(request, params);
    rules.setLectureGate(lecture, null);
    return rules.lectureRules(lecture);
  });

  route(api, readLectureUnlock, read, ({ request, params }) => {
    const lecture = lectureOf(request, params);
    return rules.lectureView(authoring.course(orgOf(request).orgId, lecture.courseId), lecture);
  });

  route(api, setItemRule, write, ({ request, params, body }) => {
    const item = authoring.itemById(orgOf(request).orgId, params.id as string);
    rules.setItemRule(item, body);
    return rules.itemRule(item);
  });
}
