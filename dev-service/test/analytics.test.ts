// Statistics and reports of the stand-in: bucket arithmetic in the platform's zone, the report
// allow-lists, CSV neutralisation, and the routes over HTTP with facts placed by the test.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { neutralizeCell, toCsv } from '../src/analytics/csv.js';
import { reportConfigsOf } from '../src/analytics/configs.js';
import { planReport } from '../src/analytics/reports.js';
import { bucketStart, bucketsOf, countIntoBuckets } from '../src/analytics/time.js';
import type { ExamAttempt } from '../src/exams/types.js';
import { ORG_IDS } from '../src/store/seed.js';
import { courseId } from '../src/store/seed-learning.js';
import { EMAILS, startService, type Service } from './harness.js';

const at = (iso: string) => Date.parse(iso);
const iso = (ms: number) => new Date(ms).toISOString();

describe('buckets in UTC+7', () => {
  it.each([
    // 23:59 local on Sunday 8 June stays in that day and in the week that began Monday 2 June.
    { when: '2025-06-08T16:59:00Z', g: 'day', start: '2025-06-07T17:00:00.000Z' },
    { when: '2025-06-08T16:59:00Z', g: 'week', start: '2025-06-01T17:00:00.000Z' },
    // One minute later it is Monday 9 June locally: a new day and a new week.
    { when: '2025-06-08T17:00:00Z', g: 'day', start: '2025-06-08T17:00:00.000Z' },
    { when: '2025-06-08T17:00:00Z', g: 'week', start: '2025-06-08T17:00:00.000Z' },
    // 30 June 20:00 UTC is already 1 July locally.
    { when: '2025-06-30T20:00:00Z', g: 'month', start: '2025-06-30T17:00:00.000Z' },
    { when: '2025-06-30T16:00:00Z', g: 'month', start: '2025-05-31T17:00:00.000Z' },
    // New year's eve, 18:00 UTC: 1 January locally.
    { when: '2025-12-31T18:00:00Z', g: 'month', start: '2025-12-31T17:00:00.000Z' },
  ] as const)('$when by $g starts at $start', ({ when, g, start }) => {
    expect(iso(bucketStart(at(when), g))).toBe(start);
  });

  it('lists every bucket the range meets, the empty ones counted as zero', () => {
    const from = at('2025-01-30T17:00:00Z'); // 31 January local
    const to = at('2025-04-01T05:00:00Z'); // 1 April local, noon
    // The first bucket is the whole month the range starts in.
    expect(bucketsOf(from, to, 'month')!.map(iso)).toEqual([
      '2024-12-31T17:00:00.000Z',
      '2025-01-31T17:00:00.000Z',
      '2025-02-28T17:00:00.000Z',
      '2025-03-31T17:00:00.000Z',
    ]);
    const counted = countIntoBuckets(
      [at('2025-02-01T00:00:00Z'), at('2025-03-31T16:59:59Z'), at('2025-04-01T06:00:00Z')],
      from,
      to,
      'month',
    )!;
    // The last instant is past `to` and not counted.
    expect(counted).toEqual({
      total: 2,
      items: [
        { bucket: at('2024-12-31T17:00:00Z'), count: 0 },
        { bucket: at('2025-01-31T17:00:00Z'), count: 1 },
        { bucket: at('2025-02-28T17:00:00Z'), count: 1 },
        { bucket: at('2025-03-31T17:00:00Z'), count: 0 },
      ],
    });
  });

  it('refuses to build an endless series', () => {
    expect(bucketsOf(0, 5000 * 86_400_000, 'day')).toBeNull();
    expect(bucketsOf(0, 5000 * 86_400_000, 'month')).toHaveLength(165);
  });
});

describe('report allow-lists', () => {
  const ok = { dimensions: ['day'], metrics: ['views'], filters: {} };
  it.each([
    { q: { ...ok, dimensions: ['day', 'user_id'] }, message: 'Dimension not allowed: user_id' },
    {
      q: { ...ok, dimensions: ['day; DROP TABLE'] },
      message: 'Dimension not allowed: day; DROP TABLE',
    },
    { q: { ...ok, dimensions: [] }, message: 'At least one dimension is required' },
    { q: { ...ok, metrics: ['revenue'] }, message: 'Metric not allowed: revenue' },
    { q: { ...ok, metrics: [] }, message: 'At least one metric is required' },
    { q: { ...ok, metrics: ['views', 'passed'] }, message: 'Metrics must belong to one family' },
    { q: { ...ok, filters: { userId: 'x' } }, message: 'Filter not allowed: userId' },
    {
      q: { ...ok, filters: { from: '2025-02-30' } },
      message: 'Filter from must be a date YYYY-MM-DD',
    },
    {
      q: { ...ok, filters: { to: "2025-01-01' OR 1=1" } },
      message: 'Filter to must be a date YYYY-MM-DD',
    },
    {
      q: { ...ok, filters: { from: '2025-03-02', to: '2025-03-01' } },
      message: 'Filter from must not be after to',
    },
  ])('refuses with "$message"', ({ q, message }) => {
    expect(() => planReport(q)).toThrow(expect.objectContaining({ statusCode: 400, message }));
  });

  it.each([
    { scope: 'org', filter: 'courseId' },
    { scope: 'org', filter: 'scheduleId' },
    { scope: 'course', filter: 'scheduleId' },
    { scope: 'schedule', filter: 'courseId' },
  ] as const)('a $scope configuration may not filter by $filter', ({ scope, filter }) => {
    expect(() => planReport({ ...ok, filters: { [filter]: 'x' } }, scope)).toThrow(
      `Filter not allowed: ${filter}`,
    );
  });

  it('binds dates as local-day instants and keeps one entry per name', () => {
    const plan = planReport({
      dimensions: ['tag', 'day', 'tag'],
      metrics: ['passRate', 'attempts'],
      filters: { from: '2025-06-01', to: '2025-06-01', scheduleId: 's1' },
    });
    expect(plan).toEqual({
      dimensions: ['tag', 'day'],
      family: 'quiz',
      metrics: ['passRate', 'attempts'],
      from: at('2025-05-31T17:00:00Z'),
      to: at('2025-06-01T17:00:00Z'),
      courseId: null,
      scheduleId: 's1',
    });
  });
});

describe('CSV', () => {
  it.each([
    ['=HYPERLINK("http://x")', `'=HYPERLINK("http://x")`],
    ['+1', "'+1"],
    ['-2+3', "'-2+3"],
    ['@SUM(A1)', "'@SUM(A1)"],
    ['\tcmd', "'\tcmd"],
    ['\rcmd', "'\rcmd"],
    ['Verilog = HDL', 'Verilog = HDL'],
    ['', ''],
  ])('%j is written as %j', (input, output) => {
    expect(neutralizeCell(input)).toBe(output);
  });

  it('quotes separators and quotes after neutralising, and leaves numbers and nulls plain', () => {
    const text = toCsv(
      ['course_name', 'views', 'passRate'],
      [
        { course_name: '=1+2,"a"', views: 3, passRate: null },
        { course_name: 'Thiết kế\nsố', views: 0, passRate: 66.7 },
      ],
    );
    expect(text).toBe(
      'course_name,views,passRate\r\n"\'=1+2,""a""",3,\r\n"Thiết kế\nsố",0,66.7\r\n',
    );
  });
});

describe('routes', () => {
  let svc: Service;
  let owner: string;
  let teacher: string;
  let foreign: string;
  let admin: string;
  let learner: string;
  const courseA = courseId(1);

  beforeAll(async () => {
    svc = await startService();
    owner = (await svc.signIn(EMAILS.owner)).accessToken;
    foreign = (await svc.signIn(EMAILS.oneOrgTeacher)).accessToken;
    admin = (await svc.signIn(EMAILS.admin)).accessToken;
    learner = (await svc.signIn(EMAILS.learner)).accessToken;
    const leThu = (await svc.signIn(EMAILS.twoOrgTeacher)).accessToken;
    teacher = (
      await svc.api('POST', '/auth/context', { token: leThu, body: { orgId: ORG_IDS.bachKhoa } })
    ).body.data.accessToken;

    // Facts in June 2025, far from the seeded weeks, on the first lecture of the course.
    const { learning, exams } = svc.ctx.db;
    const lecture = learning.courseLectures(courseA)[0]!;
    learning.courses.get(courseA)!.title = '=HYPERLINK("http://x")';
    const view = (userId: string, session: string, when: string, type = 'video_view' as const) =>
      learning.contentEvents.push({
        userId,
        orgId: ORG_IDS.bachKhoa,
        eventType: type,
        sessionId: session,
        mediaId: 'm',
        lectureId: lecture.id,
        at: at(when),
      });
    view('u1', 's1', '2025-06-09T16:59:00Z'); // 9 June local
    view('u1', 's1', '2025-06-09T16:59:30Z'); // the same viewing again: counted once
    view('u2', 's2', '2025-06-09T17:00:00Z'); // 10 June local
    learning.contentEvents.push({
      ...learning.contentEvents.at(-1)!,
      eventType: 'video_completed',
      at: at('2025-06-09T17:30:00Z'),
    });

    const schedule = [...exams.schedules.values()].find(
      (s) => s.orgId === ORG_IDS.bachKhoa && s.type === 'centralized',
    )!;
    const attempt = (n: number, passed: boolean | null): ExamAttempt => ({
      id: `june-${n}`,
      scheduleId: schedule.id,
      userId: 'u1',
      status: passed === null ? 'in_progress' : 'graded',
      startedAt: at(`2025-06-1${n}T03:00:00Z`),
      submittedAt: passed === null ? null : at(`2025-06-1${n}T04:00:00Z`),
      questionIds: [],
      optionOrder: {},
      answers: new Map(),
      grades: new Map(),
      scoreRaw: null,
      scorePercent: null,
      passed,
      quizRequestId: null,
    });
    for (const [n, passed] of [
      [1, true],
      [2, false],
      [3, null],
    ] as const) {
      exams.attempts.set(`june-${n}`, attempt(n, passed));
    }
    scheduleId = schedule.id;
    testName = exams.tests.get(schedule.testId)!.name;
  });
  afterAll(() => svc.close());
  let scheduleId: string;
  let testName: string;

  const get = (path: string, token: string) => svc.api('GET', path, { token });
  const post = (path: string, token: string, body: unknown) =>
    svc.api('POST', path, { token, body });

  it('count the organization, or the whole platform outside any organization', async () => {
    const bk = (await get('/analytics/summary', owner)).body.data;
    const sm = (await get('/analytics/summary', foreign)).body.data;
    const all = (await get('/analytics/summary', admin)).body.data;
    for (const key of ['courses', 'lectures', 'videos', 'questions', 'students'] as const) {
      expect(all[key]).toBeGreaterThanOrEqual(bk[key] + sm[key]);
    }
    expect(bk.courses).toBe(
      [...svc.ctx.db.learning.courses.values()].filter(
        (c) => c.orgId === ORG_IDS.bachKhoa && c.deletedAt === null,
      ).length,
    );
    // le.thu teaches in two organizations and is one teacher of the platform.
    expect(all.teachers).toBeLessThan(bk.teachers + sm.teachers);
    expect((await get('/analytics/summary', learner)).status).toBe(403);
  });

  it('answer a series with every bucket of the range, in the local calendar', async () => {
    const reply = await get(
      '/analytics/series?metric=videoViews&from=2025-06-07T17:00:00Z&to=2025-06-14T17:00:00Z&granularity=day',
      owner,
    );
    expect(reply.status).toBe(200);
    const { items, total, granularity } = reply.body.data;
    expect({ total, granularity }).toEqual({ total: 3, granularity: 'day' });
    expect(items).toHaveLength(7);
    expect(items.map((i: { count: number }) => i.count)).toEqual([0, 2, 1, 0, 0, 0, 0]);
    expect(items[1].bucket).toBe('2025-06-08T17:00:00.000Z');
    const backwards = await get(
      '/analytics/series?metric=logins&from=2025-06-14T17:00:00Z&to=2025-06-07T17:00:00Z&granularity=day',
      admin,
    );
    expect([backwards.status, backwards.body.message]).toEqual([400, 'from must be before to']);
  });

  it('table exam attempts per schedule; quiz and exam tables need an organization', async () => {
    const range = 'from=2025-06-01T00:00:00Z&to=2025-07-01T00:00:00Z';
    const exams = (await get(`/analytics/exams?${range}`, teacher)).body.data;
    expect(exams).toEqual({
      totalAttempts: 3,
      totalCompletions: 2,
      items: [{ scheduleId, testName, attempts: 3, completions: 2 }],
    });
    const quizzes = await get(`/analytics/quizzes?${range}`, teacher);
    expect(quizzes.body.data).toEqual({ totalAttempts: 0, totalCompletions: 0, items: [] });
    const platform = await get(`/analytics/exams?${range}`, admin);
    expect([platform.status, platform.body.message]).toEqual([403, 'Missing organization context']);
  });

  it.each(['lecture', 'chapter', 'course'] as const)(
    'group in-course quiz attempts by %s, and fan an attempt out over its tags',
    async (groupBy) => {
      const { learning, exams } = svc.ctx.db;
      const quiz = [...learning.quizzes.values()].find(
        (q) =>
          q.orgId === ORG_IDS.bachKhoa &&
          [...learning.items.values()].some((i) => i.quizId === q.id),
      )!;
      const item = [...learning.items.values()].find((i) => i.quizId === quiz.id)!;
      const lecture = learning.lectures.get(item.lectureId)!;
      const tagged = [...exams.questions.values()].filter(
        (q) => q.orgId === ORG_IDS.bachKhoa && q.tagIds.length > 0,
      );
      const questionIds = tagged.slice(0, 2).map((q) => q.id);
      const tagIds = new Set(tagged.slice(0, 2).flatMap((q) => q.tagIds));
      for (const [n, passed] of [
        [1, true],
        [2, null],
      ] as const) {
        const id = `quiz-${groupBy}-${n}`;
        exams.attempts.set(id, {
          id,
          scheduleId: quiz.scheduleId,
          userId: `learner-${groupBy}`,
          status: passed === null ? 'in_progress' : 'graded',
          startedAt: at(`2024-0${n + 1}-10T03:00:00Z`),
          submittedAt: passed === null ? null : at(`2024-0${n + 1}-10T03:30:00Z`),
          questionIds,
          optionOrder: {},
          answers: new Map(),
          grades: new Map(),
          scoreRaw: null,
          scorePercent: null,
          passed,
          quizRequestId: null,
        });
      }
      const range = 'from=2024-02-01T00:00:00Z&to=2024-04-01T00:00:00Z';
      const table = (await get(`/analytics/quizzes?groupBy=${groupBy}&${range}`, teacher)).body
        .data;
      const id = { lecture: lecture.id, chapter: lecture.chapterId, course: lecture.courseId }[
        groupBy
      ];
      const title = {
        lecture: lecture.title,
        chapter: learning.chapters.get(lecture.chapterId)!.title,
        course: learning.courses.get(lecture.courseId)!.title,
      }[groupBy];
      expect(table).toEqual({
        totalAttempts: 2,
        totalCompletions: 1,
        items: [{ id, title, attempts: 2, completions: 1 }],
      });
      for (const n of [1, 2]) exams.attempts.delete(`quiz-${groupBy}-${n}`);
      if (groupBy !== 'lecture') return;
      // Put back for the report: one attempt per tag of its questions, the pass counted once each.
      exams.attempts.set('quiz-tags', {
        ...exams.attempts.get('june-1')!,
        id: 'quiz-tags',
        scheduleId: quiz.scheduleId,
        questionIds,
        startedAt: at('2024-02-10T03:00:00Z'),
        passed: true,
      });
      const report = await post('/reports/query', teacher, {
        dimensions: ['lecture', 'tag'],
        metrics: ['attempts', 'passRate'],
        filters: { from: '2024-02-01', to: '2024-02-29' },
      });
      expect(tagIds.size).toBeGreaterThan(1);
      expect(report.body.data.rows).toHaveLength(tagIds.size);
      for (const row of report.body.data.rows) {
        expect(row).toMatchObject({
          lecture_id: lecture.id,
          lecture_title: lecture.title,
          tag_name: expect.any(String),
          attempts: 1,
          passRate: 100,
        });
        expect(tagIds.has(row.tag_id)).toBe(true);
      }
      exams.attempts.delete('quiz-tags');
    },
  );

  it('run a report of de-duplicated views per local day and course', async () => {
    const reply = await post('/reports/query', teacher, {
      dimensions: ['day', 'course'],
      metrics: ['views', 'completions'],
      filters: { from: '2025-06-09', to: '2025-06-10', courseId: courseA },
    });
    expect(reply.body.data).toEqual({
      columns: ['day', 'course_id', 'course_name', 'views', 'completions'],
      rows: [
        {
          day: '2025-06-09',
          course_id: courseA,
          course_name: '=HYPERLINK("http://x")',
          views: 1,
          completions: 0,
        },
        {
          day: '2025-06-10',
          course_id: courseA,
          course_name: '=HYPERLINK("http://x")',
          views: 1,
          completions: 1,
        },
      ],
    });
  });

  it('run a pass-rate report for one schedule', async () => {
    const reply = await post('/reports/query', teacher, {
      dimensions: ['test'],
      metrics: ['attempts', 'passed', 'passRate'],
      filters: { scheduleId, from: '2025-06-01', to: '2025-06-30' },
    });
    expect(reply.body.data.rows).toEqual([
      { test_id: expect.any(String), test_name: testName, attempts: 3, passed: 1, passRate: 33.3 },
    ]);
  });

  it('refuse a dimension outside the allow-list with its name', async () => {
    const reply = await post('/reports/query', teacher, {
      dimensions: ['password_hash'],
      metrics: ['views'],
    });
    expect([reply.status, reply.body]).toEqual([
      400,
      { error: 'ValidationError', message: 'Dimension not allowed: password_hash' },
    ]);
  });

  it('keep configurations per organization; a run falls back to the saved dates', async () => {
    const missing = await post('/report-configs', owner, {
      name: 'Theo khoá',
      scope: 'course',
      dimensions: ['day'],
      metrics: ['views'],
    });
    expect([missing.status, missing.body.message]).toEqual([
      400,
      'courseId is required when scope is course',
    ]);
    const saved = await post('/report-configs', owner, {
      name: '  Lượt xem tháng 6  ',
      scope: 'course',
      courseId: courseA,
      scheduleId: null,
      dimensions: ['course'],
      metrics: ['views'],
      filters: { from: '2025-06-09', to: '2025-06-09' },
    });
    expect(saved.status).toBe(201);
    const config = saved.body.data;
    expect(config).toMatchObject({ name: 'Lượt xem tháng 6', scope: 'course', courseId: courseA });

    const listed = await get(`/report-configs?scope=course&courseId=${courseA}`, teacher);
    expect(listed.body.data.map((c: { id: string }) => c.id)).toEqual([config.id]);
    expect((await get('/report-configs', foreign)).body.data).toEqual([]);

    const views = async (body: unknown) =>
      (await post(`/report-configs/${config.id}/run`, teacher, body)).body.data.rows[0]?.views;
    expect(await views({})).toBe(1);
    expect(await views({ to: '2025-06-10' })).toBe(2);
  });

  it('export CSV text whose formula-looking course name is neutralised', async () => {
    const saved = await post('/report-configs', owner, {
      name: 'Xuất',
      scope: 'org',
      dimensions: ['course'],
      metrics: ['views'],
      filters: { from: '2025-06-09', to: '2025-06-10' },
    });
    const response = await fetch(`${svc.base}/api/v1/report-configs/${saved.body.data.id}/export`, {
      headers: { authorization: `Bearer ${teacher}` },
    });
    expect(response.headers.get('content-type')).toBe('text/csv; charset=utf-8');
    expect(await response.text()).toBe(
      `course_id,course_name,views\r\n${courseA},"'=HYPERLINK(""http://x"")",2\r\n`,
    );
  });

  it('re-check a saved configuration against the allow-lists when it runs', async () => {
    const saved = await post('/report-configs', owner, {
      name: 'Sửa tay',
      scope: 'org',
      dimensions: ['day'],
      metrics: ['views'],
    });
    const id = saved.body.data.id;
    // The stored record changes behind the routes' back (an older version, a hand edit).
    const stored = reportConfigsOf(svc.ctx.db).get(ORG_IDS.bachKhoa, id)!;
    stored.dimensions = ['day', 'password_hash'];
    const refused = { error: 'ValidationError', message: 'Dimension not allowed: password_hash' };
    const ran = await post(`/report-configs/${id}/run`, teacher, {});
    expect([ran.status, ran.body]).toEqual([400, refused]);
    const exported = await svc.api('GET', `/report-configs/${id}/export`, { token: teacher });
    expect([exported.status, exported.body]).toEqual([400, refused]);
    stored.dimensions = ['day'];
    stored.filters = { courseId: courseA };
    const widened = await post(`/report-configs/${id}/run`, teacher, {});
    expect([widened.status, widened.body.message]).toEqual([400, 'Filter not allowed: courseId']);
    // And the same filter is refused when saved.
    const direct = await post('/report-configs', owner, {
      name: 'Sai',
      scope: 'org',
      dimensions: ['day'],
      metrics: ['views'],
      filters: { courseId: courseA },
    });
    expect([direct.status, direct.body.message]).toEqual([400, 'Filter not allowed: courseId']);
  });

  it('answer another organization’s configuration as unknown, and let only editors delete', async () => {
    const saved = await post('/report-configs', owner, {
      name: 'Riêng',
      scope: 'org',
      dimensions: ['day'],
      metrics: ['attempts'],
    });
    const id = saved.body.data.id;
    const theirs = await post(`/report-configs/${id}/run`, foreign, {});
    expect([theirs.status, theirs.body.message]).toEqual([404, 'Report config not found']);
    expect((await svc.api('DELETE', `/report-configs/${id}`, { token: foreign })).status).toBe(404);
    expect((await svc.api('DELETE', `/report-configs/${id}`, { token: owner })).status).toBe(200);
    expect((await post(`/report-configs/${id}/run`, owner, {})).status).toBe(404);
  });
});
