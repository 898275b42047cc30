// Who may call what: every staff route of the stand-in against every kind of caller, and the
// learner routes where a record belongs to one learner. Records live in Bách khoa; each call that
// may succeed gets records of its own, so a delete in one cell never changes the next cell.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { examScheduleId, questionId, testId as examTestId } from '../src/exams/seed.js';
import { ORG_IDS } from '../src/store/seed.js';
import { courseId } from '../src/store/seed-learning.js';
import { DEVICE, EMAILS, startService, type Service } from './harness.js';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

let svc: Service;

const CALLERS = [
  'nobody',
  'learner',
  'view teacher',
  'edit teacher',
  'owner',
  'foreign teacher',
  'platform admin',
  'platform admin in its organization',
] as const;
type CallerKind = (typeof CALLERS)[number];
const tokens = {} as Record<CallerKind, string | undefined>;
let binh: string;
/** The linked student account of vo.lan: a learner of Bách khoa whom no exam is assigned to. */
const LINKED_STUDENT = 'vo.lan+hocvien@lumora.vn';
let linked: string;
const USED_UP = examScheduleId(107);
const ESSAY = examScheduleId(106);

const UNKNOWN = 'f0000000-0000-4000-8000-00000000beef';

/** Calls as the owner of Bách khoa that must succeed; they build the records under test. */
async function make(method: string, path: string, body?: unknown): Promise<Json> {
  const reply = await svc.api(method, path, { token: tokens.owner!, body });
  if (reply.status >= 300) throw new Error(`${method} ${path}: ${JSON.stringify(reply.body)}`);
  return reply.body.data;
}

let serial = 0;
const unique = (prefix: string) => `${prefix} ${++serial}`;
let imageId: string;

const question = async () =>
  (
    await make('POST', '/questions', {
      type: 'single_choice',
      content: unique('Cổng nào đảo tín hiệu?'),
      difficulty: 1,
      answers: [
        { key: 'A', content: 'NOT', correct: true },
        { key: 'B', content: 'AND', correct: false },
      ],
    })
  ).id as string;

type Params = Record<string, string>;
const FIXTURES: Record<string, () => Promise<Params>> = {
  none: async () => ({}),
  question: async () => ({ questionId: await question() }),
  attachment: async () => {
    const questionId = await question();
    const attachment = await make('POST', `/questions/${questionId}/media`, {
      mediaId: imageId,
      mediaType: 'image',
    });
    return { questionId, attachmentId: attachment.id, mediaId: imageId };
  },
  group: async () => {
    const groupId = (await make('POST', '/question-groups', { name: unique('Nhóm') })).id;
    const questionId = await question();
    await make('POST', `/question-groups/${groupId}/questions`, { questionId });
    return { groupId, questionId, otherQuestionId: await question() };
  },
  tag: async () => ({ tagId: (await make('POST', '/tags', { name: unique('Thẻ') })).id }),
  fixedTest: async () => {
    const testId = (await make('POST', '/tests', { name: unique('Đề'), type: 'quiz' })).id;
    const questionId = await question();
    await make('POST', `/tests/${testId}/questions`, { questionId });
    return { testId, questionId, otherQuestionId: await question() };
  },
  partsTest: async () => {
    const testId = (await make('POST', '/tests', { name: unique('Đề'), type: 'midterm' })).id;
    const partId = String((await make('POST', `/tests/${testId}/parts`, { name: 'Phần 1' })).id);
    const questionId = await question();
    await make('POST', `/tests/${testId}/parts/${partId}/questions`, { questionId });
    return { testId, partId, questionId, otherQuestionId: await question() };
  },
  media: async () => {
    const created = await make('POST', '/media/uploads', {
      fileName: 'mo-phong.mp4',
      mimeType: 'video/mp4',
      sizeBytes: 1024,
      title: unique('Video'),
    });
    return { mediaId: created.id };
  },
  grant: async () => ({
    scheduleId: USED_UP,
    studentId: svc.ctx.db.findUserByEmail(EMAILS.learner)!.id,
  }),
  // hocvien.an sits the essay exam and submits; her essay waits for a grade.
  submittedEssay: async () => {
    const started = await svc.api('POST', `/exam-schedules/${ESSAY}/attempts/start`, {
      token: tokens.learner!,
    });
    const attemptId = started.body.data.attempt.id as string;
    await svc.api('POST', `/exam-attempts/${attemptId}/submit`, { token: tokens.learner! });
    return { attemptId, questionId: questionId(6) };
  },
  // An upload whose bytes all arrived, stopped by the simulated encoder.
  failedMedia: async () => {
    const created = await make('POST', '/media/uploads', {
      fileName: 'hong.mp4',
      mimeType: 'video/mp4',
      sizeBytes: 16,
      title: unique('Video'),
    });
    const headers = { 'Tus-Resumable': '1.0.0', ...created.upload.headers };
    const made = await fetch(created.upload.endpoint, {
      method: 'POST',
      headers: { ...headers, 'Upload-Length': '16' },
    });
    await fetch(made.headers.get('location')!, {
      method: 'PATCH',
      headers: {
        ...headers,
        'Upload-Offset': '0',
        'Content-Type': 'application/offset+octet-stream',
      },
      body: Buffer.alloc(16),
    });
    const failed = await svc.call('POST', `/dev/media/${created.id}/advance`, {
      body: { to: 'failed' },
    });
    if (failed.body.data?.status !== 'failed') throw new Error(JSON.stringify(failed.body));
    return { mediaId: created.id };
  },
  // A draft course of its own with one chapter, one lecture and two video items.
  courseTree: async () => {
    const courseId = (await make('POST', '/courses', { name: unique('Khoá') })).id;
    await make('POST', '/chapters', { courseId, name: 'Chương 1' });
    const chapterId = (await make('GET', `/courses/${courseId}/chapters`))[0].id;
    const lectureId = (await make('POST', '/lectures', { chapterId, title: 'Bài 1' })).id;
    const mediaId = [...svc.ctx.db.learning.media.values()].find(
      (m) => m.orgId === ORG_IDS.bachKhoa && m.type === 'video',
    )!.id;
    for (let i = 0; i < 2; i++) {
      await make('POST', `/lectures/${lectureId}/items`, { itemType: 'video', mediaId });
    }
    const items = await make('GET', `/lectures/${lectureId}/items`);
    return {
      courseId,
      chapterId,
      lectureId,
      mediaId,
      itemId: String(items[0].id),
      otherItemId: String(items[1].id),
      testId: examTestId(1),
    };
  },
  // The same tree, named as the unlock-rule paths name their one record.
  courseRules: async () => {
    const tree = await FIXTURES.courseTree!();
    return { ...tree, id: tree.courseId! };
  },
  chapterRules: async () => {
    const tree = await FIXTURES.courseTree!();
    return { ...tree, id: tree.chapterId! };
  },
  lectureRules: async () => {
    const tree = await FIXTURES.courseTree!();
    return { ...tree, id: tree.lectureId! };
  },
  itemRules: async () => {
    const tree = await FIXTURES.courseTree!();
    return { ...tree, id: tree.itemId! };
  },
  // A finished learner import of Bách khoa with one bad row, so it has an error report.
  importJob: async () => {
    const form = new FormData();
    form.append('importerType', 'students');
    form.append('delimiter', ',');
    form.append('file', new Blob(['email,full_name\nkhong-phai-email,Sai']), 'hoc-vien.csv');
    const response = await fetch(`${svc.base}/api/v1/imports`, {
      method: 'POST',
      headers: { authorization: `Bearer ${tokens.owner!}` },
      body: form,
    });
    const id = ((await response.json()) as Json).data.id as string;
    for (;;) {
      const job = await make('GET', `/imports/${id}`);
      if (job.status === 'completed') return { id };
      if (job.status === 'failed') throw new Error(JSON.stringify(job));
      await new Promise((resolve) => setTimeout(resolve, 5));
    }
  },
  // A saved report of Bách khoa over the whole organization.
  reportConfig: async () => {
    const config = await make('POST', '/report-configs', {
      name: unique('Báo cáo'),
      scope: 'org',
      dimensions: ['day'],
      metrics: ['views'],
    });
    return { id: config.id };
  },
  // hocvien.an's grant on the Verilog course, with its last lecture opened and first item marked.
  learnerHelp: async () => {
    const { learning } = svc.ctx.db;
    const studentId = svc.ctx.db.findUserByEmail(EMAILS.learner)!.id;
    const enrollment = learning.enrollments.find(
      (e) => e.userId === studentId && e.courseId === courseId(1) && e.resourceType === 'course',
    )!;
    const lectureId = learning.courseLectures(courseId(1)).at(-1)!.id;
    const itemId = String(learning.itemsOf(lectureId)[0]!.id);
    const reason = 'Đã kiểm tra trên lớp';
    await make('POST', `/enrollments/${enrollment.id}/lecture-unlocks`, { lectureId, reason });
    await make('POST', `/enrollments/${enrollment.id}/item-overrides`, {
      lectureItemId: Number(itemId),
      reason,
    });
    return { courseId: courseId(1), studentId, enrollmentId: enrollment.id, lectureId, itemId };
  },
  // Learners' requests of Bách khoa still waiting for staff, one of each kind.
  quizRequest: async () => {
    const { learning } = svc.ctx.db;
    const quiz = [...learning.quizzes.values()].find((q) => q.orgId === ORG_IDS.bachKhoa)!;
    const item = [...learning.items.values()].find((i) => i.quizId === quiz.id)!;
    const id = `${UNKNOWN.slice(0, -4)}${String(++serial).padStart(4, '0')}`;
    learning.quizRequests.push({
      id,
      userId: svc.ctx.db.findUserByEmail(EMAILS.learner)!.id,
      lectureId: item.lectureId,
      quizId: quiz.id,
      attemptNo: 9,
      status: 'awaiting_owner',
      note: null,
      resolverNote: null,
      resolution: null,
      createdAt: svc.clock.now(),
      windowEnd: null,
      resolvedAt: null,
    });
    return { id };
  },
  examRequest: async () => {
    const id = `${UNKNOWN.slice(0, -4)}${String(++serial).padStart(4, '0')}`;
    svc.ctx.db.exams.attemptRequests.push({
      id,
      scheduleId: USED_UP,
      userId: svc.ctx.db.findUserByEmail(EMAILS.learner)!.id,
      status: 'pending',
      createdAt: svc.clock.now(),
    });
    return { id };
  },
  reviewRequest: async () => {
    const { exams } = svc.ctx.db;
    const attempt = [...exams.attempts.values()].find(
      (a) => exams.schedules.get(a.scheduleId)?.orgId === ORG_IDS.bachKhoa,
    )!;
    const id = `${UNKNOWN.slice(0, -4)}${String(++serial).padStart(4, '0')}`;
    exams.reviewRequests.push({
      id,
      attemptId: attempt.id,
      studentId: attempt.userId,
      type: 'review',
      status: 'pending',
      createdAt: svc.clock.now(),
    });
    return { id };
  },
  // Fixtures: exam schedules.
  schedule: async () => ({
    scheduleId: (await make('POST', '/exam-schedules', { testId: examTestId(1) })).id,
  }),
  scheduleGrant: async () => {
    const { scheduleId } = await FIXTURES.schedule!();
    const studentId = svc.ctx.db.findUserByEmail(EMAILS.learner)!.id;
    await make('POST', `/exam-schedules/${scheduleId}/student-grants/${studentId}`);
    return { scheduleId: scheduleId!, studentId };
  },
  // Fixtures: schedule results.
  essaySchedule: async () => ({ scheduleId: ESSAY }),
  // Fixtures: students and enrollments.
  learnerOfOrg: async () => ({
    studentId: svc.ctx.db.findUserByEmail(EMAILS.neverSignedIn)!.id,
  }),
  // A session of its own, so ending it in one cell leaves the next cell one to end.
  learnerSession: async () => {
    const user = svc.ctx.db.findUserByEmail(EMAILS.neverSignedIn)!;
    const { session } = svc.ctx.sessions.open(user, DEVICE, '127.0.0.1', null);
    return { studentId: user.id, sessionId: session.id };
  },
  // A grant of its own, on a course of its own, so revoking it in one cell leaves the next alone.
  ownGrant: async () => {
    const courseId = (await make('POST', '/courses', { name: unique('Khoá') })).id;
    const studentId = svc.ctx.db.findUserByEmail(EMAILS.neverSignedIn)!.id;
    const grant = await make('POST', '/enrollments', {
      resourceType: 'course',
      studentId,
      courseId,
      termEnd: null,
    });
    return { courseId, studentId, enrollmentId: grant.id };
  },
  // Fixtures: classes.
  // A class of its own with one learner and one course, so a removal in one cell leaves the next
  // alone; a second course and learner are there to be added.
  ownClass: async () => {
    const classId = (await make('POST', '/classes', { name: unique('Lớp') })).id;
    const memberId = svc.ctx.db.findUserByEmail(EMAILS.neverSignedIn)!.id;
    const newcomerId = svc.ctx.db.findUserByEmail(EMAILS.learner)!.id;
    const courseId = (await make('POST', '/courses', { name: unique('Khoá') })).id;
    const spareCourseId = (await make('POST', '/courses', { name: unique('Khoá') })).id;
    await make('POST', `/classes/${classId}/members`, { userId: memberId });
    await make('POST', `/classes/${classId}/contents`, { contentType: 'course', courseId });
    return { classId, memberId, newcomerId, courseId, spareCourseId };
  },
  // Fixtures: organizations.
  // Fixtures: user administration and settings.
  // Fixtures: dashboard.
};

interface StaffRoute {
  method: string;
  path: string;
  /** Records the call works on; `none` for collections. */
  fixture: keyof typeof FIXTURES;
  write: boolean;
  /** The success status for callers who may. */
  ok: number;
  body?: (p: Params) => unknown;
  /** Also answers a platform administrator outside any organization, for the whole platform. */
  platformWide?: boolean;
}

const fill = (path: string, p: Params) =>
  path.replace(/\{(\w+)\}/g, (_, name: string) => {
    if (!(name in p)) throw new Error(`no ${name} for ${path}`);
    return p[name]!;
  });

const UNLOCK_SETTINGS = {
  progressionMode: 'sequential',
  chapterMode: 'independent',
  itemProgression: 'free',
  requireCompletion: false,
  completionVideoPct: 90,
  documentRule: 'last_page',
  quizMinScore: 8,
  scorePolicy: 'last',
  onAttemptsExhausted: 'open_next',
};

const newQuestion = () => ({
  type: 'true_false',
  content: unique('Mạch tổ hợp có nhớ trạng thái?'),
  difficulty: 2,
  answers: [
    { key: 'T', content: 'Đúng', correct: false },
    { key: 'F', content: 'Sai', correct: true },
  ],
});

const STAFF_ROUTES: StaffRoute[] = [
  // Media library.
  { method: 'GET', path: '/media/capabilities', fixture: 'none', write: false, ok: 200 },
  { method: 'GET', path: '/media', fixture: 'none', write: false, ok: 200 },
  { method: 'GET', path: '/media/summary', fixture: 'none', write: false, ok: 200 },
  { method: 'GET', path: '/media/{mediaId}', fixture: 'media', write: false, ok: 200 },
  { method: 'GET', path: '/media/{mediaId}/references', fixture: 'media', write: false, ok: 200 },
  {
    method: 'PATCH',
    path: '/media/{mediaId}',
    fixture: 'media',
    write: true,
    ok: 200,
    body: () => ({ title: 'Tên mới' }),
  },
  { method: 'POST', path: '/media/{mediaId}/hide', fixture: 'media', write: true, ok: 200 },
  { method: 'POST', path: '/media/{mediaId}/restore', fixture: 'media', write: true, ok: 200 },
  {
    method: 'DELETE',
    path: '/media/{mediaId}?confirm={mediaId}',
    fixture: 'media',
    write: true,
    ok: 200,
  },
  { method: 'POST', path: '/media/{mediaId}/retry', fixture: 'failedMedia', write: true, ok: 200 },
  // Exam schedules: an extra attempt for one learner, and grading by hand.
  {
    method: 'POST',
    path: '/exam-schedules/{scheduleId}/student-grants/{studentId}',
    fixture: 'grant',
    write: true,
    ok: 201,
  },
  {
    method: 'POST',
    path: '/exam-attempts/{attemptId}/questions/{questionId}/grade',
    fixture: 'submittedEssay',
    write: true,
    ok: 200,
    body: () => ({ score: 7 }),
  },
  { method: 'POST', path: '/media/{mediaId}/sync', fixture: 'media', write: true, ok: 200 },
  {
    method: 'POST',
    path: '/media/sync',
    fixture: 'none',
    write: true,
    ok: 200,
    body: () => ({ mode: 'full' }),
  },
  {
    method: 'POST',
    path: '/media/uploads',
    fixture: 'none',
    write: true,
    ok: 201,
    body: () => ({ fileName: 'bai-giang.mp4', mimeType: 'video/mp4', sizeBytes: 10, title: '' }),
  },
  // Questions.
  { method: 'GET', path: '/questions', fixture: 'none', write: false, ok: 200 },
  { method: 'GET', path: '/questions/{questionId}', fixture: 'question', write: false, ok: 200 },
  {
    method: 'POST',
    path: '/questions',
    fixture: 'none',
    write: true,
    ok: 201,
    body: newQuestion,
  },
  {
    method: 'PATCH',
    path: '/questions/{questionId}',
    fixture: 'question',
    write: true,
    ok: 200,
    body: newQuestion,
  },
  { method: 'DELETE', path: '/questions/{questionId}', fixture: 'question', write: true, ok: 200 },
  {
    method: 'POST',
    path: '/questions/{questionId}/clone',
    fixture: 'question',
    write: true,
    ok: 201,
  },
  {
    method: 'POST',
    path: '/questions/{questionId}/media',
    fixture: 'attachment',
    write: true,
    ok: 201,
    body: (p) => ({ mediaId: p.mediaId, mediaType: 'image' }),
  },
  {
    method: 'DELETE',
    path: '/questions/{questionId}/media/{attachmentId}',
    fixture: 'attachment',
    write: true,
    ok: 200,
  },
  // Question groups.
  { method: 'GET', path: '/question-groups', fixture: 'none', write: false, ok: 200 },
  { method: 'GET', path: '/question-groups/{groupId}', fixture: 'group', write: false, ok: 200 },
  {
    method: 'GET',
    path: '/question-groups/{groupId}/questions',
    fixture: 'group',
    write: false,
    ok: 200,
  },
  {
    method: 'POST',
    path: '/question-groups',
    fixture: 'none',
    write: true,
    ok: 201,
    body: () => ({ name: unique('Nhóm mới') }),
  },
  {
    method: 'PATCH',
    path: '/question-groups/{groupId}',
    fixture: 'group',
    write: true,
    ok: 200,
    body: () => ({ description: 'Mô tả' }),
  },
  { method: 'DELETE', path: '/question-groups/{groupId}', fixture: 'group', write: true, ok: 200 },
  {
    method: 'POST',
    path: '/question-groups/{groupId}/questions',
    fixture: 'group',
    write: true,
    ok: 201,
    body: (p) => ({ questionId: p.otherQuestionId }),
  },
  {
    method: 'DELETE',
    path: '/question-groups/{groupId}/questions/{questionId}',
    fixture: 'group',
    write: true,
    ok: 200,
  },
  // Tags.
  { method: 'GET', path: '/tags', fixture: 'none', write: false, ok: 200 },
  { method: 'GET', path: '/tags/{tagId}', fixture: 'tag', write: false, ok: 200 },
  {
    method: 'POST',
    path: '/tags',
    fixture: 'none',
    write: true,
    ok: 201,
    body: () => ({ name: unique('Thẻ mới') }),
  },
  {
    method: 'PATCH',
    path: '/tags/{tagId}',
    fixture: 'tag',
    write: true,
    ok: 200,
    body: () => ({ color: '#336699' }),
  },
  { method: 'DELETE', path: '/tags/{tagId}', fixture: 'tag', write: true, ok: 200 },
  // Tests, their fixed questions, parts and orders.
  { method: 'GET', path: '/tests', fixture: 'none', write: false, ok: 200 },
  { method: 'GET', path: '/tests/{testId}', fixture: 'fixedTest', write: false, ok: 200 },
  {
    method: 'POST',
    path: '/tests',
    fixture: 'none',
    write: true,
    ok: 201,
    body: () => ({ name: unique('Đề mới'), type: 'final' }),
  },
  {
    method: 'PATCH',
    path: '/tests/{testId}',
    fixture: 'fixedTest',
    write: true,
    ok: 200,
    body: () => ({ description: 'Ôn tập' }),
  },
  { method: 'DELETE', path: '/tests/{testId}', fixture: 'fixedTest', write: true, ok: 200 },
  { method: 'GET', path: '/tests/{testId}/questions', fixture: 'fixedTest', write: false, ok: 200 },
  {
    method: 'POST',
    path: '/tests/{testId}/questions',
    fixture: 'fixedTest',
    write: true,
    ok: 201,
    body: (p) => ({ questionId: p.otherQuestionId }),
  },
  {
    method: 'DELETE',
    path: '/tests/{testId}/questions/{questionId}',
    fixture: 'fixedTest',
    write: true,
    ok: 200,
  },
  {
    method: 'PUT',
    path: '/tests/{testId}/questions/order',
    fixture: 'fixedTest',
    write: true,
    ok: 200,
    body: (p) => ({ orderedIds: [p.questionId] }),
  },
  { method: 'GET', path: '/tests/{testId}/parts', fixture: 'partsTest', write: false, ok: 200 },
  {
    method: 'POST',
    path: '/tests/{testId}/parts',
    fixture: 'partsTest',
    write: true,
    ok: 201,
    body: () => ({ name: 'Phần 2' }),
  },
  {
    method: 'PATCH',
    path: '/tests/{testId}/parts/{partId}',
    fixture: 'partsTest',
    write: true,
    ok: 200,
    body: () => ({ name: 'Phần đầu' }),
  },
  {
    method: 'DELETE',
    path: '/tests/{testId}/parts/{partId}',
    fixture: 'partsTest',
    write: true,
    ok: 200,
  },
  {
    method: 'PUT',
    path: '/tests/{testId}/parts/order',
    fixture: 'partsTest',
    write: true,
    ok: 200,
    body: (p) => ({ orderedIds: [Number(p.partId)] }),
  },
  {
    method: 'POST',
    path: '/tests/{testId}/parts/{partId}/questions',
    fixture: 'partsTest',
    write: true,
    ok: 201,
    body: (p) => ({ questionId: p.otherQuestionId }),
  },
  {
    method: 'DELETE',
    path: '/tests/{testId}/parts/{partId}/questions/{questionId}',
    fixture: 'partsTest',
    write: true,
    ok: 200,
  },
  {
    method: 'PUT',
    path: '/tests/{testId}/parts/{partId}/questions/order',
    fixture: 'partsTest',
    write: true,
    ok: 200,
    body: (p) => ({ orderedIds: [p.questionId] }),
  },
  // Courses, chapters, lectures and the items of a lecture.
  { method: 'GET', path: '/courses', fixture: 'none', write: false, ok: 200 },
  { method: 'GET', path: '/courses/{courseId}', fixture: 'courseTree', write: false, ok: 200 },
  {
    method: 'POST',
    path: '/courses',
    fixture: 'none',
    write: true,
    ok: 201,
    body: () => ({ name: unique('Khoá mới') }),
  },
  {
    method: 'PATCH',
    path: '/courses/{courseId}',
    fixture: 'courseTree',
    write: true,
    ok: 200,
    body: () => ({ description: 'Mô tả' }),
  },
  {
    method: 'PATCH',
    path: '/courses/{courseId}/status',
    fixture: 'courseTree',
    write: true,
    ok: 200,
    body: () => ({ status: 'published' }),
  },
  { method: 'DELETE', path: '/courses/{courseId}', fixture: 'courseTree', write: true, ok: 200 },
  {
    method: 'PUT',
    path: '/courses/{courseId}/tags',
    fixture: 'courseTree',
    write: true,
    ok: 200,
    body: () => ({ tagIds: [] }),
  },
  {
    method: 'GET',
    path: '/courses/{courseId}/chapters',
    fixture: 'courseTree',
    write: false,
    ok: 200,
  },
  {
    method: 'PUT',
    path: '/courses/{courseId}/chapters/order',
    fixture: 'courseTree',
    write: true,
    ok: 200,
    body: (p) => ({ orderedIds: [p.chapterId] }),
  },
  { method: 'GET', path: '/chapters/{chapterId}', fixture: 'courseTree', write: false, ok: 200 },
  {
    method: 'POST',
    path: '/chapters',
    fixture: 'courseTree',
    write: true,
    ok: 201,
    body: (p) => ({ courseId: p.courseId, name: 'Chương 2' }),
  },
  {
    method: 'PATCH',
    path: '/chapters/{chapterId}',
    fixture: 'courseTree',
    write: true,
    ok: 200,
    body: () => ({ name: 'Chương đầu' }),
  },
  { method: 'DELETE', path: '/chapters/{chapterId}', fixture: 'courseTree', write: true, ok: 200 },
  {
    method: 'GET',
    path: '/chapters/{chapterId}/lectures',
    fixture: 'courseTree',
    write: false,
    ok: 200,
  },
  {
    method: 'PUT',
    path: '/chapters/{chapterId}/lectures/order',
    fixture: 'courseTree',
    write: true,
    ok: 200,
    body: (p) => ({ orderedIds: [p.lectureId] }),
  },
  { method: 'GET', path: '/lectures', fixture: 'none', write: false, ok: 200 },
  { method: 'GET', path: '/lectures/{lectureId}', fixture: 'courseTree', write: false, ok: 200 },
  {
    method: 'POST',
    path: '/lectures',
    fixture: 'courseTree',
    write: true,
    ok: 201,
    body: (p) => ({ chapterId: p.chapterId, title: 'Bài 2' }),
  },
  {
    method: 'PATCH',
    path: '/lectures/{lectureId}',
    fixture: 'courseTree',
    write: true,
    ok: 200,
    body: () => ({ title: 'Bài đầu' }),
  },
  {
    method: 'PUT',
    path: '/lectures/{lectureId}/tags',
    fixture: 'courseTree',
    write: true,
    ok: 200,
    body: () => ({ tagIds: [] }),
  },
  { method: 'DELETE', path: '/lectures/{lectureId}', fixture: 'courseTree', write: true, ok: 200 },
  {
    method: 'GET',
    path: '/lectures/{lectureId}/items',
    fixture: 'courseTree',
    write: false,
    ok: 200,
  },
  {
    method: 'POST',
    path: '/lectures/{lectureId}/items',
    fixture: 'courseTree',
    write: true,
    ok: 201,
    body: (p) => ({ itemType: 'video', mediaId: p.mediaId }),
  },
  {
    method: 'POST',
    path: '/lectures/{lectureId}/items?as=quiz',
    fixture: 'courseTree',
    write: true,
    ok: 201,
    body: (p) => ({ itemType: 'quiz', quizId: p.testId }),
  },
  {
    method: 'PATCH',
    path: '/lectures/{lectureId}/items/{itemId}',
    fixture: 'courseTree',
    write: true,
    ok: 200,
    body: () => ({ title: 'Phần mở đầu' }),
  },
  {
    method: 'DELETE',
    path: '/lectures/{lectureId}/items/{itemId}',
    fixture: 'courseTree',
    write: true,
    ok: 200,
  },
  {
    method: 'PUT',
    path: '/lectures/{lectureId}/items/order',
    fixture: 'courseTree',
    write: true,
    ok: 200,
    body: (p) => ({ orderedIds: [Number(p.otherItemId), Number(p.itemId)] }),
  },
  // Unlock rules.
  {
    method: 'GET',
    path: '/courses/{id}/unlock-settings',
    fixture: 'courseRules',
    write: false,
    ok: 200,
  },
  {
    method: 'POST',
    path: '/courses/{id}/unlock-settings/preview',
    fixture: 'courseRules',
    write: true,
    ok: 200,
    body: () => UNLOCK_SETTINGS,
  },
  {
    method: 'PUT',
    path: '/courses/{id}/unlock-settings',
    fixture: 'courseRules',
    write: true,
    ok: 200,
    body: () => UNLOCK_SETTINGS,
  },
  {
    method: 'PUT',
    path: '/chapters/{id}/gate',
    fixture: 'chapterRules',
    write: true,
    ok: 200,
    body: () => ({ startOpen: true }),
  },
  { method: 'DELETE', path: '/chapters/{id}/gate', fixture: 'chapterRules', write: true, ok: 200 },
  {
    method: 'PUT',
    path: '/lectures/{id}/gate',
    fixture: 'lectureRules',
    write: true,
    ok: 200,
    body: () => ({
      gateOff: true,
      requireCompletion: null,
      itemProgression: null,
      onAttemptsExhausted: null,
    }),
  },
  { method: 'DELETE', path: '/lectures/{id}/gate', fixture: 'lectureRules', write: true, ok: 200 },
  {
    method: 'GET',
    path: '/lectures/{id}/unlock-rules',
    fixture: 'lectureRules',
    write: false,
    ok: 200,
  },
  {
    method: 'PUT',
    path: '/lecture-items/{id}/rules',
    fixture: 'itemRules',
    write: true,
    ok: 200,
    body: () => ({ isRequired: false, videoPct: 90, documentRule: null, minScore: null }),
  },
  // One learner's locks and a teacher's help past them.
  {
    method: 'GET',
    path: '/courses/{courseId}/students',
    fixture: 'learnerHelp',
    write: false,
    ok: 200,
  },
  {
    method: 'GET',
    path: '/courses/{courseId}/students/{studentId}',
    fixture: 'learnerHelp',
    write: false,
    ok: 200,
  },
  {
    method: 'GET',
    path: '/courses/{courseId}/lock-students/{studentId}',
    fixture: 'learnerHelp',
    write: false,
    ok: 200,
  },
  {
    method: 'POST',
    path: '/enrollments/{enrollmentId}/lecture-unlocks',
    fixture: 'learnerHelp',
    write: true,
    ok: 201,
    body: (p) => ({ lectureId: p.lectureId, reason: 'Học bù' }),
  },
  {
    method: 'DELETE',
    path: '/enrollments/{enrollmentId}/lecture-unlocks/{lectureId}',
    fixture: 'learnerHelp',
    write: true,
    ok: 200,
  },
  {
    method: 'POST',
    path: '/enrollments/{enrollmentId}/item-overrides',
    fixture: 'learnerHelp',
    write: true,
    ok: 201,
    body: (p) => ({ lectureItemId: Number(p.itemId), reason: 'Học bù' }),
  },
  {
    method: 'DELETE',
    path: '/enrollments/{enrollmentId}/item-overrides/{itemId}',
    fixture: 'learnerHelp',
    write: true,
    ok: 200,
  },
  // The organization's grants.
  { method: 'GET', path: '/enrollments', fixture: 'none', write: false, ok: 200 },
  {
    method: 'POST',
    path: '/enrollments',
    fixture: 'courseTree',
    write: true,
    ok: 201,
    body: (p) => ({
      resourceType: 'course',
      studentId: svc.ctx.db.findUserByEmail(EMAILS.neverSignedIn)!.id,
      courseId: p.courseId,
    }),
  },
  // Bulk imports: following a job is for those who may start one.
  { method: 'GET', path: '/imports/{id}', fixture: 'importJob', write: true, ok: 200 },
  // Statistics and reports.
  {
    method: 'GET',
    path: '/analytics/summary',
    fixture: 'none',
    write: false,
    ok: 200,
    platformWide: true,
  },
  {
    method: 'GET',
    path: '/analytics/series?metric=videoViews&from=2026-02-01T00:00:00Z&to=2026-03-01T00:00:00Z&granularity=week',
    fixture: 'none',
    write: false,
    ok: 200,
    platformWide: true,
  },
  {
    method: 'GET',
    path: '/analytics/quizzes?groupBy=course&from=2026-02-01T00:00:00Z&to=2026-03-01T00:00:00Z',
    fixture: 'none',
    write: false,
    ok: 200,
  },
  {
    method: 'GET',
    path: '/analytics/exams?from=2026-02-01T00:00:00Z&to=2026-03-01T00:00:00Z',
    fixture: 'none',
    write: false,
    ok: 200,
  },
  {
    method: 'POST',
    path: '/reports/query',
    fixture: 'none',
    write: false,
    ok: 200,
    body: () => ({ dimensions: ['course'], metrics: ['views'], filters: {} }),
  },
  { method: 'GET', path: '/report-configs?scope=org', fixture: 'none', write: false, ok: 200 },
  {
    method: 'POST',
    path: '/report-configs',
    fixture: 'none',
    write: true,
    ok: 201,
    body: () => ({ name: 'Theo ngày', scope: 'org', dimensions: ['day'], metrics: ['attempts'] }),
  },
  { method: 'DELETE', path: '/report-configs/{id}', fixture: 'reportConfig', write: true, ok: 200 },
  {
    method: 'POST',
    path: '/report-configs/{id}/run',
    fixture: 'reportConfig',
    write: false,
    ok: 200,
    body: () => ({ from: '2026-02-01' }),
  },
  // Learners' requests.
  { method: 'GET', path: '/quiz-attempt-requests', fixture: 'none', write: false, ok: 200 },
  {
    method: 'PATCH',
    path: '/quiz-attempt-requests/{id}',
    fixture: 'quizRequest',
    write: true,
    ok: 200,
    body: () => ({ resolution: 'extra_attempt' }),
  },
  { method: 'GET', path: '/exam-attempt-requests', fixture: 'none', write: false, ok: 200 },
  {
    method: 'PATCH',
    path: '/exam-attempt-requests/{id}',
    fixture: 'examRequest',
    write: true,
    ok: 200,
    body: () => ({ status: 'denied' }),
  },
  { method: 'GET', path: '/answer-review-requests', fixture: 'none', write: false, ok: 200 },
  {
    method: 'PATCH',
    path: '/answer-review-requests/{id}',
    fixture: 'reviewRequest',
    write: true,
    ok: 200,
    body: () => ({ status: 'approved' }),
  },
  // Routes: exam schedules.
  { method: 'GET', path: '/exam-schedules', fixture: 'none', write: false, ok: 200 },
  { method: 'GET', path: '/exam-schedules?type=in_course', fixture: 'none', write: false, ok: 200 },
  {
    method: 'POST',
    path: '/exam-schedules',
    fixture: 'fixedTest',
    write: true,
    ok: 201,
    body: (p) => ({ testId: p.testId }),
  },
  {
    method: 'PATCH',
    path: '/exam-schedules/{scheduleId}',
    fixture: 'schedule',
    write: true,
    ok: 200,
    body: () => ({ attemptLimit: 2 }),
  },
  {
    method: 'DELETE',
    path: '/exam-schedules/{scheduleId}',
    fixture: 'schedule',
    write: true,
    ok: 200,
  },
  {
    method: 'GET',
    path: '/exam-schedules/{scheduleId}/student-grants',
    fixture: 'schedule',
    write: false,
    ok: 200,
  },
  {
    method: 'DELETE',
    path: '/exam-schedules/{scheduleId}/student-grants/{studentId}',
    fixture: 'scheduleGrant',
    write: true,
    ok: 200,
  },
  // Routes: schedule results.
  {
    method: 'GET',
    path: '/exam-schedules/{scheduleId}/results?limit=100',
    fixture: 'essaySchedule',
    write: false,
    ok: 200,
  },
  { method: 'GET', path: '/exam-attempts?limit=100', fixture: 'none', write: false, ok: 200 },
  // Routes: students and enrollments.
  { method: 'GET', path: '/students?q=an', fixture: 'none', write: false, ok: 200 },
  { method: 'GET', path: '/students/{studentId}', fixture: 'learnerOfOrg', write: false, ok: 200 },
  {
    method: 'GET',
    path: '/students/{studentId}/sessions',
    fixture: 'learnerOfOrg',
    write: false,
    ok: 200,
  },
  {
    method: 'DELETE',
    path: '/students/{studentId}/sessions/{sessionId}',
    fixture: 'learnerSession',
    write: true,
    ok: 200,
  },
  {
    method: 'POST',
    path: '/enrollments/bulk',
    fixture: 'courseTree',
    write: true,
    ok: 201,
    body: (p) => ({
      enrollments: [EMAILS.neverSignedIn, EMAILS.learner].map((email) => ({
        resourceType: 'course',
        studentId: svc.ctx.db.findUserByEmail(email)!.id,
        courseId: p.courseId,
      })),
    }),
  },
  {
    method: 'PATCH',
    path: '/enrollments/{enrollmentId}',
    fixture: 'ownGrant',
    write: true,
    ok: 200,
    body: () => ({ status: 'active', durationValue: 1, durationUnit: 'month' }),
  },
  {
    method: 'DELETE',
    path: '/enrollments/{enrollmentId}',
    fixture: 'ownGrant',
    write: true,
    ok: 200,
  },
  // Routes: classes.
  { method: 'GET', path: '/classes', fixture: 'none', write: false, ok: 200 },
  {
    method: 'POST',
    path: '/classes',
    fixture: 'none',
    write: true,
    ok: 201,
    body: () => ({ name: unique('Lớp') }),
  },
  { method: 'GET', path: '/classes/{classId}', fixture: 'ownClass', write: false, ok: 200 },
  {
    method: 'PATCH',
    path: '/classes/{classId}',
    fixture: 'ownClass',
    write: true,
    ok: 200,
    body: () => ({ status: 'published' }),
  },
  { method: 'DELETE', path: '/classes/{classId}', fixture: 'ownClass', write: true, ok: 200 },
  { method: 'GET', path: '/classes/{classId}/members', fixture: 'ownClass', write: false, ok: 200 },
  {
    method: 'POST',
    path: '/classes/{classId}/members',
    fixture: 'ownClass',
    write: true,
    ok: 201,
    body: (p) => ({ userId: p.newcomerId }),
  },
  {
    method: 'POST',
    path: '/classes/{classId}/members/bulk',
    fixture: 'ownClass',
    write: true,
    ok: 201,
    body: (p) => ({ userIds: [p.newcomerId] }),
  },
  {
    method: 'DELETE',
    path: '/classes/{classId}/members/{memberId}',
    fixture: 'ownClass',
    write: true,
    ok: 200,
  },
  {
    method: 'GET',
    path: '/classes/{classId}/contents',
    fixture: 'ownClass',
    write: false,
    ok: 200,
  },
  {
    method: 'POST',
    path: '/classes/{classId}/contents',
    fixture: 'ownClass',
    write: true,
    ok: 201,
    body: (p) => ({ contentType: 'course', courseId: p.spareCourseId }),
  },
  {
    method: 'DELETE',
    path: '/classes/{classId}/contents/course/{courseId}',
    fixture: 'ownClass',
    write: true,
    ok: 200,
  },
  // Routes: organizations.
  { method: 'GET', path: '/organization', fixture: 'none', write: false, ok: 200 },
  { method: 'GET', path: '/organization/stats', fixture: 'none', write: false, ok: 200 },
  { method: 'GET', path: '/organization/members', fixture: 'none', write: false, ok: 200 },
  // Looking for people to add is for those who may edit.
  {
    method: 'GET',
    path: '/organization/members/search?q=nam',
    fixture: 'none',
    write: true,
    ok: 200,
  },
  // Routes: user administration and settings.
  // Routes: dashboard.
  { method: 'GET', path: '/dashboard/summary', fixture: 'none', write: false, ok: 200 },
];

/**
 * The service's rules: a token first (401), then an organization (403), staff only (403), the
 * edit permission for writes (403); then another organization's record is as unknown (404), while
 * collections answer for the caller's own organization.
 */
function expected(route: StaffRoute, caller: CallerKind): number {
  switch (caller) {
    case 'nobody':
      return 401;
    case 'learner':
      return 403;
    case 'platform admin':
      return route.platformWide ? route.ok : 403;
    case 'view teacher':
      return route.write ? 403 : route.ok;
    case 'edit teacher':
    case 'owner':
      return route.ok;
    case 'foreign teacher':
    case 'platform admin in its organization':
      return route.fixture === 'none' ? route.ok : 404;
  }
}

beforeAll(async () => {
  svc = await startService();
  const signIn = async (email: string) => (await svc.signIn(email)).accessToken;
  tokens.nobody = undefined;
  tokens.learner = await signIn(EMAILS.learner);
  binh = await signIn(EMAILS.neverSignedIn);
  tokens.owner = await signIn(EMAILS.owner);
  tokens['foreign teacher'] = await signIn(EMAILS.oneOrgTeacher);
  tokens['platform admin'] = await signIn(EMAILS.admin);
  // Administering the platform gives no way into an organization's records: inside its own
  // organization the administrator is one more owner there.
  tokens['platform admin in its organization'] = (
    await svc.api('POST', '/auth/context', {
      token: tokens['platform admin'],
      body: { orgId: ORG_IDS.lumora },
    })
  ).body.data.accessToken;
  // le.thu teaches in two organizations: enter Bách khoa, where she may edit.
  const leThu = await signIn(EMAILS.twoOrgTeacher);
  tokens['edit teacher'] = (
    await svc.api('POST', '/auth/context', { token: leThu, body: { orgId: ORG_IDS.bachKhoa } })
  ).body.data.accessToken;
  // vo.lan teaches in Bách khoa; here she may only read.
  const voLan = svc.ctx.db.findUserByEmail(EMAILS.staffWithLinked)!;
  svc.ctx.db.membership(voLan.id, ORG_IDS.bachKhoa)!.permission = 'view';
  tokens['view teacher'] = await signIn(EMAILS.staffWithLinked);
  linked = (
    await svc.api('POST', '/auth/linked-student/switch', {
      token: tokens['view teacher'],
      body: DEVICE,
    })
  ).body.data.accessToken;
  // Enough attempts at the essay exam for every cell that grades one.
  svc.ctx.db.exams.schedules.get(ESSAY)!.attemptLimit = 100;

  const images = await svc.api('GET', '/media?type=image&limit=100', { token: tokens.owner! });
  imageId = images.body.data[0].id;
});
afterAll(() => svc.close());

describe('staff routes', () => {
  const table = STAFF_ROUTES.flatMap((route) =>
    CALLERS.map((caller) => ({
      route,
      caller,
      call: `${route.method} ${route.path}`,
      status: expected(route, caller),
    })),
  );

  it.each(table)('$call as $caller → $status', async ({ route, caller, status }) => {
    const params = await FIXTURES[route.fixture]!();
    const token = tokens[caller];
    const reply = await svc.api(route.method, fill(route.path, params), {
      ...(token ? { token } : {}),
      ...(route.body ? { body: route.body(params) } : {}),
    });
    expect({ status: reply.status, body: reply.body }).toMatchObject({ status });
  });

  // The one staff route whose body is a multipart form rather than JSON.
  const upload: StaffRoute = {
    method: 'POST',
    path: '/media/upload?purpose=question',
    fixture: 'none',
    write: true,
    ok: 201,
  };
  it.each(CALLERS.map((caller) => ({ caller, status: expected(upload, caller) })))(
    'POST /media/upload (multipart) as $caller → $status',
    async ({ caller, status }) => {
      const form = new FormData();
      form.append('file', new Blob([Buffer.from('PNG-bytes')], { type: 'image/png' }), 'so-do.png');
      const token = tokens[caller];
      const response = await fetch(`${svc.base}/api/v1${upload.path}`, {
        method: 'POST',
        headers: token ? { authorization: `Bearer ${token}` } : {},
        body: form,
      });
      expect(response.status).toBe(status);
    },
  );

  // The one staff route that answers CSV text rather than JSON.
  const csvExport: StaffRoute = {
    method: 'GET',
    path: '/report-configs/{id}/export?to=2026-03-01',
    fixture: 'reportConfig',
    write: false,
    ok: 200,
  };
  it.each(CALLERS.map((caller) => ({ caller, status: expected(csvExport, caller) })))(
    'GET /report-configs/{id}/export (CSV) as $caller → $status',
    async ({ caller, status }) => {
      const params = await FIXTURES[csvExport.fixture]!();
      const token = tokens[caller];
      const response = await fetch(`${svc.base}/api/v1${fill(csvExport.path, params)}`, {
        headers: token ? { authorization: `Bearer ${token}` } : {},
      });
      expect(response.status).toBe(status);
      if (status === 200) expect(await response.text()).toMatch(/^day,views\r\n/);
    },
  );

  // Starting an import takes a multipart form, and its error report answers CSV text.
  const importUpload: StaffRoute = {
    method: 'POST',
    path: '/imports',
    fixture: 'none',
    write: true,
    ok: 202,
  };
  it.each(CALLERS.map((caller) => ({ caller, status: expected(importUpload, caller) })))(
    'POST /imports (multipart) as $caller → $status',
    async ({ caller, status }) => {
      const form = new FormData();
      form.append('importerType', 'classes');
      form.append('delimiter', ';');
      form.append('file', new Blob(['name;code\nLớp thử;']), 'lop-hoc.csv');
      const token = tokens[caller];
      const response = await fetch(`${svc.base}/api/v1${importUpload.path}`, {
        method: 'POST',
        headers: token ? { authorization: `Bearer ${token}` } : {},
        body: form,
      });
      expect(response.status).toBe(status);
    },
  );
  const importErrors: StaffRoute = {
    method: 'GET',
    path: '/imports/{id}/errors',
    fixture: 'importJob',
    write: true,
    ok: 200,
  };
  it.each(CALLERS.map((caller) => ({ caller, status: expected(importErrors, caller) })))(
    'GET /imports/{id}/errors (CSV) as $caller → $status',
    async ({ caller, status }) => {
      const params = await FIXTURES[importErrors.fixture]!();
      const token = tokens[caller];
      const response = await fetch(`${svc.base}/api/v1${fill(importErrors.path, params)}`, {
        headers: token ? { authorization: `Bearer ${token}` } : {},
      });
      expect(response.status).toBe(status);
      if (status === 200) expect(await response.text()).toContain('khong-phai-email');
    },
  );

  it.each(STAFF_ROUTES.filter((r) => r.fixture !== 'none'))(
    '$method $path answers an unknown id as it answers another organization’s',
    async (route) => {
      const params = await FIXTURES[route.fixture]!();
      const body = route.body?.(params);
      const call = (p: Params) =>
        svc.api(route.method, fill(route.path, p), {
          token: tokens['foreign teacher']!,
          ...(body ? { body } : {}),
        });
      const foreign = await call(params);
      const unknown = await call(Object.fromEntries(Object.keys(params).map((k) => [k, UNKNOWN])));
      expect(foreign.status).toBe(404);
      expect(unknown.body).toEqual(foreign.body);
    },
  );

  it.each(['/media', '/questions', '/question-groups', '/tags', '/tests', '/courses', '/lectures'])(
    'GET %s lists only the caller’s organization',
    async (path) => {
      const mine = await svc.api('GET', `${path}?limit=100`, { token: tokens.owner! });
      const theirs = await svc.api('GET', `${path}?limit=100&orgId=${ORG_IDS.bachKhoa}`, {
        token: tokens['foreign teacher']!,
      });
      const ids = (reply: Json) => new Set(reply.body.data.map((r: { id: string }) => r.id));
      expect(ids(mine).size).toBeGreaterThan(0);
      const leaked = [...ids(theirs)].filter((id) => ids(mine).has(id));
      expect(leaked).toEqual([]);
    },
  );
});

describe('question attachments', () => {
  it.each([
    { what: 'an unknown media id', media: () => UNKNOWN },
    {
      what: 'media of another organization',
      media: () =>
        [...svc.ctx.db.learning.media.values()].find((m) => m.orgId !== ORG_IDS.bachKhoa)!.id,
    },
  ])('refuse $what as missing', async ({ media }) => {
    const questionId = await question();
    const reply = await svc.api('POST', `/questions/${questionId}/media`, {
      token: tokens.owner!,
      body: { mediaId: media(), mediaType: 'image' },
    });
    expect([reply.status, reply.body]).toEqual([
      404,
      { error: 'NotFoundError', message: 'Media not found' },
    ]);
    const stored = await svc.api('GET', `/questions/${questionId}`, { token: tokens.owner! });
    expect(stored.body.data.media).toEqual([]);
  });
});

describe('extra attempts', () => {
  const idOf = (email: string) => svc.ctx.db.findUserByEmail(email)!.id;
  const grant = (studentId: string) =>
    svc.api('POST', `/exam-schedules/${USED_UP}/student-grants/${studentId}`, {
      token: tokens.owner!,
    });

  it('are granted to a learner of the organization whom the schedule is assigned to', async () => {
    const reply = await grant(idOf(EMAILS.learner));
    expect(reply.status).toBe(201);
    expect(reply.body.data).toMatchObject({ scheduleId: USED_UP, studentId: idOf(EMAILS.learner) });
  });

  it.each([
    { who: 'an unknown id', student: () => UNKNOWN },
    { who: 'a teacher of another organization', student: () => idOf(EMAILS.oneOrgTeacher) },
    { who: 'the platform administrator', student: () => idOf(EMAILS.admin) },
    { who: 'a teacher of the same organization', student: () => idOf(EMAILS.staffWithLinked) },
    { who: 'the owner', student: () => idOf(EMAILS.owner) },
    { who: 'a learner the schedule is not assigned to', student: () => idOf(LINKED_STUDENT) },
  ])('answer $who like an unknown account, and grant nothing', async ({ student }) => {
    const before = svc.ctx.db.exams.grants.length;
    const reply = await grant(student());
    expect([reply.status, reply.body]).toEqual([
      404,
      { error: 'NotFoundError', message: 'Student not found' },
    ]);
    expect(svc.ctx.db.exams.grants.length).toBe(before);
  });

  it.each(['edit teacher', 'owner', 'view teacher'] as const)(
    'are never asked for by staff (%s)',
    async (caller) => {
      const before = svc.ctx.db.exams.attemptRequests.length;
      const exam = await svc.api('POST', '/exam-attempt-requests', {
        token: tokens[caller]!,
        body: { scheduleId: USED_UP },
      });
      const quiz = await svc.api('POST', '/quiz-attempt-requests', {
        token: tokens[caller]!,
        body: { lectureId: UNKNOWN },
      });
      expect([exam.status, quiz.status]).toEqual([403, 403]);
      expect(svc.ctx.db.exams.attemptRequests.length).toBe(before);
    },
  );

  it('are asked for only on schedules assigned to the learner', async () => {
    const ask = (scheduleId: string) =>
      svc.api('POST', '/exam-attempt-requests', { token: linked, body: { scheduleId } });
    const unassigned = await ask(USED_UP);
    const unknown = await ask(UNKNOWN);
    expect(unassigned.status).toBe(404);
    expect(unassigned.body).toEqual(unknown.body);
    const assigned = await svc.api('POST', '/exam-attempt-requests', {
      token: binh,
      body: { scheduleId: USED_UP },
    });
    expect(assigned.status).toBe(201);
  });
});

describe('records of one learner', () => {
  type Who = 'owner of the record' | 'other learner' | 'staff' | 'foreign teacher';
  const tokenOf = (who: Who) =>
    ({
      'owner of the record': tokens.learner!,
      'other learner': binh,
      staff: tokens['edit teacher']!,
      'foreign teacher': tokens['foreign teacher']!,
    })[who];

  // hocvien.an's finished attempt at the ended exam, and one of her enrollments.
  const records = async () => {
    const mine = await svc.api('GET', `/exam-schedules/${examScheduleId(104)}/attempts/me`, {
      token: tokens.learner!,
    });
    const enrollments = await svc.api('GET', '/me/enrollments', { token: tokens.learner! });
    // The Verilog course, running and open to her.
    const active = enrollments.body.data.find((e: Json) => e.courseId === courseId(1));
    return { attemptId: mine.body.data.attempt.id, enrollmentId: active.id };
  };

  const ROWS: { method: string; path: string; body?: unknown; status: Record<Who, number> }[] = [
    {
      method: 'GET',
      path: '/exam-attempts/{attemptId}/result',
      status: {
        'owner of the record': 200,
        'other learner': 403,
        staff: 200,
        'foreign teacher': 404,
      },
    },
    {
      method: 'GET',
      path: '/exam-attempts/{attemptId}/related-content',
      status: {
        'owner of the record': 200,
        'other learner': 403,
        staff: 403,
        'foreign teacher': 404,
      },
    },
    {
      method: 'PUT',
      path: '/exam-attempts/{attemptId}/answers',
      body: { questionId: 'x', selectedKeys: ['A'] },
      // The attempt is finished: its owner gets past access and is refused for that.
      status: {
        'owner of the record': 409,
        'other learner': 403,
        staff: 403,
        'foreign teacher': 404,
      },
    },
    {
      method: 'POST',
      path: '/exam-attempts/{attemptId}/submit',
      status: {
        'owner of the record': 409,
        'other learner': 403,
        staff: 403,
        'foreign teacher': 404,
      },
    },
    {
      method: 'POST',
      path: '/exam-attempts/{attemptId}/review-requests',
      body: { type: 'review' },
      status: {
        'owner of the record': 201,
        'other learner': 403,
        staff: 403,
        'foreign teacher': 404,
      },
    },
    {
      method: 'POST',
      path: '/enrollments/{enrollmentId}/video-progress',
      body: { mediaId: UNKNOWN, positionSec: 1, watchedSec: 1 },
      status: {
        'owner of the record': 404,
        'other learner': 404,
        staff: 404,
        'foreign teacher': 404,
      },
    },
  ];

  const table = ROWS.flatMap((row) =>
    (Object.keys(row.status) as Who[]).map((who) => ({
      row,
      who,
      call: `${row.method} ${row.path}`,
      status: row.status[who],
    })),
  );

  it.each(table)('$call as $who → $status', async ({ row, who, status }) => {
    const params = await records();
    const reply = await svc.api(row.method, fill(row.path, params), {
      token: tokenOf(who),
      ...(row.body ? { body: row.body } : {}),
    });
    expect({ status: reply.status, body: reply.body }).toMatchObject({ status });
    if (status === 404 && who !== 'owner of the record') {
      const unknown = await svc.api(
        row.method,
        fill(row.path, { attemptId: UNKNOWN, enrollmentId: UNKNOWN }),
        {
          token: tokenOf(who),
          ...(row.body ? { body: row.body } : {}),
        },
      );
      expect(reply.body).toEqual(unknown.body);
    }
  });
});

describe('notifications', () => {
  // Every signed-in caller has an inbox of their own; sending is for staff of the organization
  // sent to (and platform administrators); automatic switches are for owners and the platform.
  const everyone = (ok: number): Record<CallerKind, number> => ({
    nobody: 401,
    learner: ok,
    'view teacher': ok,
    'edit teacher': ok,
    owner: ok,
    'foreign teacher': ok,
    'platform admin': ok,
    'platform admin in its organization': ok,
  });
  const switches = {
    ...everyone(200),
    learner: 403,
    'view teacher': 403,
    'edit teacher': 403,
    'foreign teacher': 403,
  };
  const ROWS: {
    method: string;
    path: string;
    body?: unknown;
    status: Record<CallerKind, number>;
  }[] = [
    { method: 'GET', path: '/notifications?isRead=false', status: everyone(200) },
    { method: 'GET', path: '/notifications/summary', status: everyone(200) },
    { method: 'POST', path: '/notifications/read-all', status: everyone(200) },
    { method: 'GET', path: '/notifications/preferences', status: everyone(200) },
    {
      method: 'PUT',
      path: '/notifications/preferences',
      body: { marketingEmail: false },
      status: everyone(200),
    },
    { method: 'DELETE', path: '/notifications', status: everyone(200) },
    {
      method: 'POST',
      path: '/admin/notifications',
      body: {
        title: 'Thông báo kiểm tra quyền',
        category: 'system',
        scope: 'org',
        audience: { kind: 'role', role: 'teacher' },
      },
      // Outside any organization there is nobody to send to without naming one.
      status: { ...everyone(201), learner: 403, 'platform admin': 400 },
    },
    {
      method: 'GET',
      path: '/admin/notifications',
      status: { ...everyone(200), learner: 403 },
    },
    { method: 'GET', path: '/admin/notification-events', status: switches },
    {
      method: 'PUT',
      path: '/admin/notification-events',
      body: { eventKind: 'score_available', enabled: true },
      status: switches,
    },
  ];

  const table = ROWS.flatMap((row) =>
    CALLERS.map((caller) => ({
      row,
      caller,
      call: `${row.method} ${row.path}`,
      status: row.status[caller],
    })),
  );

  it.each(table)('$call as $caller → $status', async ({ row, caller, status }) => {
    const token = tokens[caller];
    const reply = await svc.api(row.method, row.path, {
      ...(token ? { token } : {}),
      ...(row.body ? { body: row.body } : {}),
    });
    expect({ status: reply.status, body: reply.body }).toMatchObject({ status });
  });
});
