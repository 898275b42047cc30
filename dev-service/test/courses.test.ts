// Staff build courses: the course record and its status, chapters and lectures with their orders,
// and the items of a lecture, on the same records learners read.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { testId } from '../src/exams/seed.js';
import { ORG_IDS } from '../src/store/seed.js';
import { courseId } from '../src/store/seed-learning.js';
import { EMAILS, startService, type Service } from './harness.js';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Json = any;

let svc: Service;
let owner: string;
let foreign: string;

beforeAll(async () => {
  svc = await startService();
  const session = await svc.signIn(EMAILS.owner);
  owner = (
    await svc.api('POST', '/auth/context', {
      token: session.accessToken,
      body: { orgId: ORG_IDS.bachKhoa },
    })
  ).body.data.accessToken;
  foreign = (await svc.signIn(EMAILS.oneOrgTeacher)).accessToken;
});
afterAll(() => svc.close());

const call = (method: string, path: string, body?: unknown, token = owner) =>
  svc.api(method, path, { token, ...(body === undefined ? {} : { body }) });

async function ok(method: string, path: string, body?: unknown): Promise<Json> {
  const reply = await call(method, path, body);
  if (reply.status >= 300) throw new Error(`${method} ${path}: ${JSON.stringify(reply.body)}`);
  return reply.body.data;
}

let serial = 0;
const newCourse = async (extra: object = {}) =>
  (await ok('POST', '/courses', { name: `Khoá thử ${++serial}`, ...extra })).id as string;

async function courseWithChapters(count: number) {
  const course = await newCourse();
  const chapters: string[] = [];
  for (let i = 1; i <= count; i++) {
    await ok('POST', '/chapters', { courseId: course, name: `Chương ${i}`, priceVnd: 0 });
    chapters.push((await ok('GET', `/courses/${course}/chapters`)).at(-1).id);
  }
  return { course, chapters };
}

describe('courses', () => {
  it('creates a draft with its cover and tags, edits it and lists it by status and accent-free name', async () => {
    const tag = (await ok('POST', '/tags', { name: `Điện tử ${++serial}` })).id;
    const id = await newCourse({
      name: 'Điện tử số nâng cao',
      description: '  Mạch logic  ',
      thumbnailUrl: '/files/bia.png',
      tagIds: [tag],
    });
    expect(await ok('GET', `/courses/${id}`)).toMatchObject({
      name: 'Điện tử số nâng cao',
      description: 'Mạch logic',
      status: 'draft',
      thumbnailUrl: '/files/bia.png',
      tagIds: [tag],
    });

    const edited = await ok('PATCH', `/courses/${id}`, {
      name: 'Điện tử số',
      description: null,
      thumbnailUrl: null,
    });
    expect(edited).toMatchObject({ name: 'Điện tử số', description: null, thumbnailUrl: null });

    const names = async (query: string) =>
      ((await ok('GET', `/courses?${query}`)) as Json[]).map((c) => c.name);
    expect(await names('name=dien%20tu%20so')).toContain('Điện tử số');
    expect(await names('status=published&name=dien%20tu%20so')).not.toContain('Điện tử số');
    await ok('PATCH', `/courses/${id}/status`, { status: 'published' });
    expect(await names('status=published&name=dien%20tu%20so')).toContain('Điện tử số');
  });

  it('deletes only a draft; a deleted course is gone from the list and answers 404', async () => {
    const id = await newCourse();
    await ok('PATCH', `/courses/${id}/status`, { status: 'published' });
    const refused = await call('DELETE', `/courses/${id}`);
    expect(refused.status).toBe(422);
    expect(refused.body.message).toBe('Only draft courses can be deleted');

    await ok('PATCH', `/courses/${id}/status`, { status: 'draft' });
    await ok('DELETE', `/courses/${id}`);
    expect((await call('GET', `/courses/${id}`)).body).toMatchObject({
      message: 'Course not found',
    });
    expect(((await ok('GET', '/courses')) as Json[]).map((c) => c.id)).not.toContain(id);
  });

  it('replaces tags with the tags themselves, and refuses a tag of another organization', async () => {
    const id = await newCourse();
    const tag = await ok('POST', '/tags', { name: `Vi mạch ${++serial}` });
    expect(await ok('PUT', `/courses/${id}/tags`, { tagIds: [tag.id, tag.id] })).toEqual([
      { id: tag.id, name: tag.name, slug: tag.slug, color: tag.color },
    ]);
    const theirs = await svc.api('POST', '/tags', { token: foreign, body: { name: 'Của họ' } });
    const refused = await call('PUT', `/courses/${id}/tags`, { tagIds: [theirs.body.data.id] });
    expect(refused.status).toBe(404);
    expect(refused.body.message).toBe('Tag not found');
    expect((await ok('GET', `/courses/${id}`)).tagIds).toEqual([tag.id]);
  });

  it('shows learners the cover staff chose, and the seeded one again once it is removed', async () => {
    const learner = (await svc.signIn(EMAILS.learner)).accessToken;
    const seen = async () =>
      (await svc.api('GET', `/catalog/courses/${courseId(1)}`, { token: learner })).body.data
        .thumbnailUrl;
    const seeded = await seen();
    await ok('PATCH', `/courses/${courseId(1)}`, { thumbnailUrl: '/files/bia-moi.png' });
    expect(await seen()).toBe('/files/bia-moi.png');
    expect((await ok('GET', `/courses/${courseId(1)}`)).thumbnailUrl).toBe('/files/bia-moi.png');
    await ok('PATCH', `/courses/${courseId(1)}`, { thumbnailUrl: null });
    expect([seeded, await seen()]).toEqual([expect.stringMatching(/^https:/), null]);
  });

  it('keeps another organization’s course out of reach', async () => {
    const reply = await call('GET', `/courses/${courseId(1)}`, undefined, foreign);
    expect(reply.status).toBe(404);
    const list = await svc.api('GET', '/courses', { token: foreign });
    expect((list.body.data as Json[]).map((c) => c.id)).not.toContain(courseId(1));
  });
});

describe('chapters and lectures', () => {
  it('keeps chapters in course order and lectures in chapter order through reorders', async () => {
    const { course, chapters } = await courseWithChapters(3);
    const [a, b, c] = chapters as [string, string, string];
    await ok('PUT', `/courses/${course}/chapters/order`, { orderedIds: [c, a, b] });
    expect(((await ok('GET', `/courses/${course}/chapters`)) as Json[]).map((x) => x.id)).toEqual([
      c,
      a,
      b,
    ]);

    const titles: string[] = [];
    for (const title of ['Bài một', 'Bài hai', 'Bài ba']) {
      const made = await ok('POST', '/lectures', { chapterId: a, title, description: '  ' });
      expect(made).toMatchObject({ chapterId: a, title, description: null, priceVnd: 0 });
      titles.push(made.id);
    }
    await ok('PUT', `/chapters/${a}/lectures/order`, {
      orderedIds: [titles[2], titles[0], titles[1]],
    });
    expect(((await ok('GET', `/chapters/${a}/lectures`)) as Json[]).map((l) => l.title)).toEqual([
      'Bài ba',
      'Bài một',
      'Bài hai',
    ]);
  });

  it.each([
    { case: 'an id missing', order: (ids: string[]) => ids.slice(1) },
    { case: 'an id twice', order: (ids: string[]) => [ids[0]!, ids[0]!, ids[1]!] },
    { case: 'an unknown id', order: (ids: string[]) => [ids[0]!, ids[1]!, 'khong-co'] },
  ])('refuses a chapter order with $case and keeps the old one', async ({ order }) => {
    const { course, chapters } = await courseWithChapters(3);
    const reply = await call('PUT', `/courses/${course}/chapters/order`, {
      orderedIds: order(chapters),
    });
    expect(reply.status).toBe(400);
    expect(reply.body.message).toBe('The order must list every item exactly once');
    expect(((await ok('GET', `/courses/${course}/chapters`)) as Json[]).map((x) => x.id)).toEqual(
      chapters,
    );
  });

  it('deletes content only while the course is a draft, and a chapter takes its lectures along', async () => {
    const { course, chapters } = await courseWithChapters(2);
    const [first, second] = chapters as [string, string];
    const lecture = (await ok('POST', '/lectures', { chapterId: first, title: 'Bài' })).id;
    await ok('PATCH', `/courses/${course}/status`, { status: 'published' });
    for (const path of [`/chapters/${first}`, `/lectures/${lecture}`]) {
      const refused = await call('DELETE', path);
      expect(refused.status).toBe(422);
      expect(refused.body.message).toBe('Unpublish the course before deleting its content');
    }
    await ok('PATCH', `/courses/${course}/status`, { status: 'draft' });
    await ok('DELETE', `/chapters/${first}`);
    expect((await call('GET', `/lectures/${lecture}`)).status).toBe(404);
    expect(await ok('GET', `/courses/${course}/chapters`)).toMatchObject([{ id: second }]);
  });

  it('edits a chapter and a lecture, keeping the price it was given', async () => {
    const { chapters } = await courseWithChapters(1);
    const chapter = chapters[0]!;
    await ok('PATCH', `/chapters/${chapter}`, {
      name: 'Chương mở đầu',
      description: null,
      priceVnd: 150000,
      tagIds: [],
    });
    expect(await ok('GET', `/chapters/${chapter}`)).toMatchObject({
      name: 'Chương mở đầu',
      description: null,
      priceVnd: 150000,
    });
    const lecture = (await ok('POST', '/lectures', { chapterId: chapter, title: 'Bài' })).id;
    expect(
      await ok('PATCH', `/lectures/${lecture}`, { title: 'Bài mới', description: '', priceVnd: 0 }),
    ).toMatchObject({ title: 'Bài mới', description: null, priceVnd: 0 });
  });

  it('lists the organization’s lectures in the library, searched without accents', async () => {
    const rows = (await ok('GET', '/lectures?title=flip-flop')) as Json[];
    expect(rows.map((r) => r.title)).toEqual(['Flip-flop, thanh ghi và bộ đếm']);
    expect(rows[0].kind === null || ['video', 'pdf'].includes(rows[0].kind)).toBe(true);
    const theirs = await svc.api('GET', '/lectures?title=flip-flop', { token: foreign });
    expect(theirs.body.data).toEqual([]);
  });
});

describe('items of a lecture', () => {
  async function freshLecture() {
    const { chapters } = await courseWithChapters(1);
    return (await ok('POST', '/lectures', { chapterId: chapters[0], title: 'Bài có nội dung' }))
      .id as string;
  }
  const mediaOf = async (type: 'video' | 'pdf') =>
    ((await ok('GET', `/media?type=${type}&limit=100`)) as Json[]).find(
      (m) => m.status === 'ready',
    );

  it('adds a video, a document and a test as a quiz, and lists them in order with their details', async () => {
    const lecture = await freshLecture();
    const video = await mediaOf('video');
    const pdf = await mediaOf('pdf');
    const test = await ok('GET', `/tests/${testId(1)}`);
    await ok('POST', `/lectures/${lecture}/items`, { itemType: 'video', mediaId: video.id });
    await ok('POST', `/lectures/${lecture}/items`, { itemType: 'document', mediaId: pdf.id });
    await ok('POST', `/lectures/${lecture}/items`, { itemType: 'quiz', quizId: test.id });

    const items = (await ok('GET', `/lectures/${lecture}/items`)) as Json[];
    expect(items).toMatchObject([
      { itemType: 'video', title: null, mediaId: video.id, mediaStatus: 'ready', quizId: null },
      { itemType: 'document', mediaId: pdf.id, mediaFileName: pdf.fileName },
      { itemType: 'quiz', mediaId: null, quizId: test.id, quizTitle: test.name },
    ]);
    expect(items[0].mediaDurationSec).toBeGreaterThan(0);
    expect(items[1].mediaPages).toBeGreaterThan(0);
    expect(items[2].quizQuestionCount).toBeGreaterThan(0);
  });

  it('names a seeded quiz by the test staff edit', async () => {
    const lectures = (await ok('GET', '/lectures?title=tong%20quan%20quy%20trinh')) as Json[];
    const items = (await ok('GET', `/lectures/${lectures[0].id}/items`)) as Json[];
    const quiz = items.find((i) => i.itemType === 'quiz');
    expect((await call('GET', `/tests/${quiz.quizId}`)).body.data.name).toBe(quiz.quizTitle);
  });

  it.each([
    {
      case: 'a PDF offered as a video',
      body: async () => ({ itemType: 'video', mediaId: (await mediaOf('pdf')).id }),
      status: 400,
      message: 'Media type does not match the item type',
    },
    {
      case: 'an unknown media entry',
      body: async () => ({ itemType: 'video', mediaId: 'khong-co' }),
      status: 404,
      message: 'Media not found',
    },
    {
      case: 'an unknown test',
      body: async () => ({ itemType: 'quiz', quizId: 'khong-co' }),
      status: 404,
      message: 'Test not found',
    },
  ])('refuses $case', async ({ body, status, message }) => {
    const lecture = await freshLecture();
    const reply = await call('POST', `/lectures/${lecture}/items`, await body());
    expect({ status: reply.status, message: reply.body.message }).toEqual({ status, message });
    expect(await ok('GET', `/lectures/${lecture}/items`)).toEqual([]);
  });

  it('renames, reorders and removes items; a blank name returns to the default one', async () => {
    const lecture = await freshLecture();
    const video = await mediaOf('video');
    for (let i = 0; i < 3; i++) {
      await ok('POST', `/lectures/${lecture}/items`, { itemType: 'video', mediaId: video.id });
    }
    const ids = ((await ok('GET', `/lectures/${lecture}/items`)) as Json[]).map((i) => i.id);
    const [a, b, c] = ids as [number, number, number];

    await ok('PATCH', `/lectures/${lecture}/items/${b}`, { title: '  Phần mở đầu ' });
    await ok('PUT', `/lectures/${lecture}/items/order`, { orderedIds: [b, c, a] });
    let items = (await ok('GET', `/lectures/${lecture}/items`)) as Json[];
    expect(items.map((i) => [i.id, i.title])).toEqual([
      [b, 'Phần mở đầu'],
      [c, null],
      [a, null],
    ]);

    await ok('PATCH', `/lectures/${lecture}/items/${b}`, { title: '   ' });
    await ok('DELETE', `/lectures/${lecture}/items/${c}`);
    items = (await ok('GET', `/lectures/${lecture}/items`)) as Json[];
    expect(items.map((i) => [i.id, i.title])).toEqual([
      [b, null],
      [a, null],
    ]);
    // An item of one lecture is unknown under another.
    const other = await freshLecture();
    expect((await call('DELETE', `/lectures/${other}/items/${a}`)).body.message).toBe(
      'Lecture item not found',
    );
  });
});
