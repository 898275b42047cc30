// Staff build courses: every route needs staff of the token's organization; writes also need the
// "edit" permission. Courses, chapters, lectures and items of other organizations answer like
// unknown ones.
import type { FastifyInstance, FastifyRequest } from 'fastify';
import { CourseAuthoring } from '../authoring/courses.js';
import type { ServiceContext } from '../context.js';
import { route } from '../http/contract.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import { grantState } from '../learning/access.js';
import { vietnamDate } from '../learning/dates.js';
import {
  addLectureItem,
  changeCourseStatus,
  chapterById,
  chapterLectures,
  courseById,
  courseChapters,
  createChapter,
  createCourse,
  createLecture,
  deleteChapter,
  deleteCourse,
  deleteLecture,
  lectureById,
  lectureItems,
  listCourses,
  listLectures,
  orderChapters,
  orderLectureItems,
  orderLectures,
  removeLectureItem,
  renameLectureItem,
  replaceCourseTags,
  replaceLectureTags,
  updateChapter,
  updateCourse,
  updateLecture,
} from '../../../web/core/contract/courses.js';

export function registerCourseRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
): CourseAuthoring {
  const authoring = new CourseAuthoring(ctx);
  const read = [guards.authenticate, guards.requireOrgRole('admin', 'teacher')];
  const write = [...read, guards.requireOrgEdit];
  type Params = Record<string, string>;
  const orgOf = (request: FastifyRequest) => orgCallerOf(request).org.orgId;
  const courseOf = (request: FastifyRequest, params: Params) =>
    authoring.course(orgOf(request), params.courseId as string);
  const chapterOf = (request: FastifyRequest, params: Params) =>
    authoring.chapter(orgOf(request), params.chapterId as string);
  const lectureOf = (request: FastifyRequest, params: Params) =>
    authoring.lecture(orgOf(request), params.lectureId as string);

  // Courses.

  // A learner counts once however many grants they hold, and only while one of them is open.
  const studentCount = (courseId: string) => {
    const day = vietnamDate(ctx.clock.now());
    const learners = new Set<string>();
    for (const e of ctx.db.learning.enrollments)
      if (e.courseId === courseId && grantState(e, day) === 'open') learners.add(e.userId);
    return learners.size;
  };

  route(api, listCourses, read, ({ request, query }) =>
    authoring
      .list(orgOf(request), { status: query.status, name: query.name }, query.limit)
      .map((c) => ({ ...authoring.courseView(c), studentCount: studentCount(c.id) })),
  );

  route(api, courseById, read, ({ request, params }) =>
    authoring.courseView(courseOf(request, params)),
  );

  route(api, createCourse, write, ({ request, body, reply }) => {
    reply.status(201);
    return authoring.courseView(authoring.create(orgOf(request), body));
  });

  route(api, updateCourse, write, ({ request, params, body }) =>
    authoring.courseView(authoring.update(courseOf(request, params), body)),
  );

  route(api, changeCourseStatus, write, ({ request, params, body }) =>
    authoring.courseView(authoring.setStatus(courseOf(request, params), body.status)),
  );

  route(api, deleteCourse, write, ({ request, params }) => {
    authoring.remove(courseOf(request, params));
    return null;
  });

  route(api, replaceCourseTags, write, ({ request, params, body }) =>
    authoring.replaceTags(courseOf(request, params), body.tagIds).map((t) => authoring.tagView(t)),
  );

  // Chapters.

  route(api, courseChapters, read, ({ request, params }) =>
    authoring.chapters(courseOf(request, params)).map((c) => authoring.chapterView(c)),
  );

  route(api, chapterById, read, ({ request, params }) =>
    authoring.chapterView(chapterOf(request, params)),
  );

  route(api, createChapter, write, ({ request, body, reply }) => {
    reply.status(201);
    return authoring.chapterView(authoring.createChapter(orgOf(request), body));
  });

  route(api, updateChapter, write, ({ request, params, body }) =>
    authoring.chapterView(authoring.updateChapter(chapterOf(request, params), body)),
  );

  route(api, deleteChapter, write, ({ request, params }) => {
    authoring.removeChapter(chapterOf(request, params));
    return null;
  });

  route(api, orderChapters, write, ({ request, params, body }) => {
    const course = courseOf(request, params);
    authoring.orderChapters(course, body.orderedIds);
    return authoring.chapters(course).map((c) => authoring.chapterView(c));
  });

  // Lectures.

  route(api, listLectures, read, ({ request, query }) =>
    authoring.library(orgOf(request), query.title, query.limit).map((l) => authoring.libraryRow(l)),
  );

  route(api, chapterLectures, read, ({ request, params }) =>
    authoring.lectures(chapterOf(request, params)).map((l) => authoring.lectureView(l)),
  );

  route(api, lectureById, read, ({ request, params }) =>
    authoring.lectureView(lectureOf(request, params)),
  );

  route(api, createLecture, write, ({ request, body, reply }) => {
    reply.status(201);
    return authoring.lectureView(authoring.createLecture(orgOf(request), body));
  });

  route(api, updateLecture, write, ({ request, params, body }) =>
    authoring.lectureView(authoring.updateLecture(lectureOf(request, params), body)),
  );

  route(api, replaceLectureTags, write, ({ request, params, body }) => {
    const lecture = lectureOf(request, params);
    authoring.replaceLectureTags(lecture, body.tagIds);
    return authoring.lectureView(lecture);
  });

  route(api, deleteLecture, write, ({ request, params }) => {
    authoring.removeLecture(lectureOf(request, params));
    return null;
  });

  route(api, orderLectures, write, ({ request, params, body }) => {
    const chapter = chapterOf(request, params);
    authoring.orderLectures(chapter, body.orderedIds);
    return authoring.lectures(chapter).map((l) => authoring.lectureView(l));
  });

  // Items of a lecture.

  route(api, lectureItems, read, ({ request, params }) =>
    authoring.items(lectureOf(request, params)).map((i) => authoring.itemView(i)),
  );

  route(api, addLectureItem, write, ({ request, params, body, reply }) => {
    const lecture = lectureOf(request, params);
    const item =
      body.itemType === 'quiz'
        ? authoring.addQuizItem(lecture, body.quizId)
        : authoring.addMediaItem(lecture, body.itemType, body.mediaId);
    reply.status(201);
    return authoring.itemView(item);
  });

  route(api, renameLectureItem, write, ({ request, params, body }) => {
    const item = authoring.item(lectureOf(request, params), params.itemId as string);
    authoring.renameItem(item, body.title);
    return authoring.itemView(item);
  });

  route(api, removeLectureItem, write, ({ request, params }) => {
    const lecture = lectureOf(request, params);
    authoring.removeItem(lecture, authoring.item(lecture, params.itemId as string));
    return null;
  });

  route(api, orderLectureItems, write, ({ request, params, body }) => {
    const lecture = lectureOf(request, params);
    authoring.orderItems(lecture, body.orderedIds);
    return authoring.items(lecture).map((i) => authoring.itemView(i));
  });

  return authoring;
}
