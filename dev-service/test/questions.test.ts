import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { SEED_GROUP_ID } from '../src/exams/bank.js';
import { questionId } from '../src/exams/seed.js';
import { ORG_IDS } from '../src/store/seed.js';
import { EMAILS, startService, type Service } from './harness.js';

let svc: Service;
const tokens: Record<string, string> = {};

async function tokenIn(email: string, orgId?: string): Promise<string> {
  const session = await svc.signIn(email);
  if (!orgId) return session.accessToken;
  const reply = await svc.api('POST', '/auth/context', {
    token: session.accessToken,
    body: { orgId },
  });
  expect(reply.status).toBe(200);
  return reply.body.data.accessToken;
}

beforeAll(async () => {
  svc = await startService();
  tokens.learner = await tokenIn(EMAILS.learner);
  tokens.viewTeacher = await tokenIn(EMAILS.twoOrgTeacher, ORG_IDS.saoMai);
  tokens.editTeacher = await tokenIn(EMAILS.staffWithLinked, ORG_IDS.bachKhoa);
  tokens.owner = await tokenIn(EMAILS.owner, ORG_IDS.bachKhoa);
  tokens.otherOrgTeacher = await tokenIn(EMAILS.oneOrgTeacher);
});
afterAll(() => svc.close());

const api = (who: string, method: string, path: string, body?: unknown) =>
  svc.api(method, path, { token: tokens[who], ...(body === undefined ? {} : { body }) });

const choice = (content = 'Cổng nào cho ra 1 khi cả hai đầu vào là 1?') => ({
  type: 'single_choice',
  content,
  difficulty: 2,
  isPublic: false,
  answers: [
    { key: 'A', content: 'AND', correct: true },
    { key: 'B', content: 'XOR', correct: false },
  ],
});

/** A Bách khoa question made for one row, so rows do not disturb each other. */
const fresh = async () => (await api('owner', 'POST', '/questions', choice())).body.data.id;
const saoMaiQuestion = () =>
  [...svc.ctx.db.exams.questions.values()].find((q) => q.orgId === ORG_IDS.saoMai)!.id;
const bachKhoaMedia = () =>
  [...svc.ctx.db.learning.media.values()].find((m) => m.orgId === ORG_IDS.bachKhoa)!.id;
const bachKhoaTag = () => svc.ctx.db.learning.tags.find((t) => t.orgId === ORG_IDS.bachKhoa)!.id;

describe('who may read and write the question bank', () => {
  const callers = ['learner', 'viewTeacher', 'editTeacher', 'owner', 'otherOrgTeacher'] as const;
  // Expected statuses per caller, in the order above.
  const table: {
    call: string;
    run: (who: string) => Promise<{ status: number }>;
    expected: number[];
  }[] = [
    {
      call: 'list questions',
      run: (w) => api(w, 'GET', '/questions'),
      expected: [403, 200, 200, 200, 200],
    },
    {
      call: 'read a question of the first organization',
      run: (w) => api(w, 'GET', `/questions/${questionId(1)}`),
      expected: [403, 404, 200, 200, 404],
    },
    {
      call: 'read a question of the second organization',
      run: (w) => api(w, 'GET', `/questions/${saoMaiQuestion()}`),
      expected: [403, 200, 404, 404, 200],
    },
    {
      call: 'create a question',
      run: (w) => api(w, 'POST', '/questions', choice()),
      expected: [403, 403, 201, 201, 201],
    },
    {
      call: 'change a question of the first organization',
      run: async (w) => api(w, 'PATCH', `/questions/${await fresh()}`, choice('Đổi')),
      expected: [403, 403, 200, 200, 404],
    },
    {
      call: 'change a question of the second organization',
      run: (w) => api(w, 'PATCH', `/questions/${saoMaiQuestion()}`, choice('Đổi')),
      expected: [403, 403, 404, 404, 200],
    },
    {
      call: 'clone',
      run: async (w) => api(w, 'POST', `/questions/${await fresh()}/clone`),
      expected: [403, 403, 201, 201, 404],
    },
    {
      call: 'attach media',
      run: async (w) =>
        api(w, 'POST', `/questions/${await fresh()}/media`, {
          mediaId: bachKhoaMedia(),
          mediaType: 'image',
        }),
      expected: [403, 403, 201, 201, 404],
    },
    {
      call: 'delete',
      run: async (w) => api(w, 'DELETE', `/questions/${await fresh()}`),
      expected: [403, 403, 200, 200, 404],
    },
    {
      call: 'list groups',
      run: (w) => api(w, 'GET', '/question-groups'),
      expected: [403, 200, 200, 200, 200],
    },
    {
      call: 'read the seeded group',
      run: (w) => api(w, 'GET', `/question-groups/${SEED_GROUP_ID}/questions`),
      expected: [403, 404, 200, 200, 404],
    },
    {
      call: 'create a group',
      run: (w) => api(w, 'POST', '/question-groups', { name: 'Nhóm' }),
      expected: [403, 403, 201, 201, 201],
    },
    {
      call: 'add a member to the seeded group',
      run: async (w) =>
        api(w, 'POST', `/question-groups/${SEED_GROUP_ID}/questions`, {
          questionId: await fresh(),
        }),
      expected: [403, 403, 201, 201, 404],
    },
    { call: 'list tags', run: (w) => api(w, 'GET', '/tags'), expected: [403, 200, 200, 200, 200] },
    {
      call: 'create a tag',
      run: (w, n = Math.random().toString(36).slice(2, 8)) =>
        api(w, 'POST', '/tags', { name: `Thẻ ${n}` }),
      expected: [403, 403, 201, 201, 201],
    },
    {
      call: 'recolour a tag of the first organization',
      run: (w) => api(w, 'PATCH', `/tags/${bachKhoaTag()}`, { color: '#abc' }),
      expected: [403, 403, 200, 200, 404],
    },
  ];

  it.each(table)('$call', async ({ run, expected }) => {
    const statuses: number[] = [];
    for (const who of callers) statuses.push((await run(who)).status);
    expect(Object.fromEntries(callers.map((c, i) => [c, statuses[i]]))).toEqual(
      Object.fromEntries(callers.map((c, i) => [c, expected[i]])),
    );
  });

  it('tells a read-only teacher why a write is refused', async () => {
    const reply = await api('viewTeacher', 'DELETE', `/questions/${saoMaiQuestion()}`);
    expect(reply.status).toBe(403);
    expect(reply.body.message).toBe('Edit permission required');
  });
});

describe('questions', () => {
  it('creates drafts, publishes, clones to a new draft and keeps filters', async () => {
    const created = await api('editTeacher', 'POST', '/questions', {
      ...choice(),
      explanation: '  vì AND  ',
      status: 'published',
    });
    expect(created.status).toBe(201);
    const q = created.body.data;
    expect(q).toMatchObject({ status: 'draft', explanation: 'vì AND', difficulty: 2 });
    expect(q.answers.map((a: { optionKey: string }) => a.optionKey)).toEqual(['A', 'B']);
    expect(q.answerData.correctKeys).toEqual(['A']);

    const published = await api('editTeacher', 'PATCH', `/questions/${q.id}`, {
      ...choice(),
      status: 'published',
    });
    expect(published.body.data).toMatchObject({ status: 'published', explanation: 'vì AND' });

    const copy = await api('editTeacher', 'POST', `/questions/${q.id}/clone`);
    expect(copy.body.data).toMatchObject({ status: 'draft', content: q.content });
    expect(copy.body.data.id).not.toBe(q.id);

    const drafts = await api('editTeacher', 'GET', '/questions?status=draft&type=single_choice');
    const ids = drafts.body.data.map((d: { id: string }) => d.id);
    expect(ids).toContain(copy.body.data.id);
    expect(ids).not.toContain(q.id);
  });

  it('clears an explanation only when told to with null', async () => {
    const id = (await api('owner', 'POST', '/questions', { ...choice(), explanation: 'Lý do' }))
      .body.data.id;
    const kept = await api('owner', 'PATCH', `/questions/${id}`, choice());
    expect(kept.body.data.explanation).toBe('Lý do');
    const cleared = await api('owner', 'PATCH', `/questions/${id}`, {
      ...choice(),
      explanation: null,
    });
    expect(cleared.body.data.explanation).toBeNull();
  });

  it.each([
    {
      type: 'single_choice',
      answers: [
        { key: 'A', content: 'x', correct: true },
        { key: 'a', content: 'y', correct: false },
      ],
      message: 'Option keys must be unique',
    },
    {
      type: 'true_false',
      answers: [
        { key: 'T', content: 'Đúng', correct: true },
        { key: 'F', content: 'Sai', correct: true },
      ],
      message: 'Exactly one option must be correct',
    },
    {
      type: 'essay',
      answers: [{ key: 'A', content: 'x', correct: true }],
      message: 'Essay questions have no answers',
    },
    {
      type: 'ordering',
      answers: [
        { key: 'A', content: 'x', correct: true },
        { key: 'B', content: 'y', correct: false },
      ],
      message: 'Every option must be correct for this question type',
    },
  ])('refuses a malformed $type answer set', async ({ type, answers, message }) => {
    const reply = await api('owner', 'POST', '/questions', { ...choice(), type, answers });
    expect(reply.status).toBe(422);
    expect(reply.body.message).toBe(message);
  });

  it('attaches and detaches media', async () => {
    const id = await fresh();
    const attached = await api('owner', 'POST', `/questions/${id}/media`, {
      mediaId: bachKhoaMedia(),
      mediaType: 'document',
    });
    const read = await api('owner', 'GET', `/questions/${id}`);
    expect(read.body.data.media).toEqual([attached.body.data]);
    const path = `/questions/${id}/media/${attached.body.data.id}`;
    expect((await api('owner', 'DELETE', path)).status).toBe(200);
    expect((await api('owner', 'DELETE', path)).status).toBe(404);
    expect((await api('owner', 'GET', `/questions/${id}`)).body.data.media).toEqual([]);
  });
});

describe('groups and tags', () => {
  it('keeps members of deleted questions until they are removed', async () => {
    const group = (
      await api('owner', 'POST', '/question-groups', { name: ' Nhóm A ', description: ' ' })
    ).body.data;
    expect(group).toMatchObject({ name: 'Nhóm A', description: null });
    const id = await fresh();
    await api('owner', 'POST', `/question-groups/${group.id}/questions`, { questionId: id });
    const twice = await api('owner', 'POST', `/question-groups/${group.id}/questions`, {
      questionId: id,
    });
    expect(twice.status).toBe(409);
    await api('owner', 'DELETE', `/questions/${id}`);
    const members = await api('owner', 'GET', `/question-groups/${group.id}/questions`);
    expect(members.body.data.map((m: { questionId: string }) => m.questionId)).toEqual([id]);
    const removed = await api('owner', 'DELETE', `/question-groups/${group.id}/questions/${id}`);
    expect(removed.status).toBe(200);
  });

  it('clears a group description only when told to with null', async () => {
    const group = (
      await api('owner', 'POST', '/question-groups', { name: 'Nhóm B', description: 'Mô tả' })
    ).body.data;
    const renamed = await api('owner', 'PATCH', `/question-groups/${group.id}`, { name: 'Nhóm C' });
    expect(renamed.body.data).toMatchObject({ name: 'Nhóm C', description: 'Mô tả' });
    const cleared = await api('owner', 'PATCH', `/question-groups/${group.id}`, {
      name: 'Nhóm C',
      description: null,
    });
    expect(cleared.body.data.description).toBeNull();
  });

  it('makes slugs from names, keeps them unique and searches by name', async () => {
    const made = await api('owner', 'POST', '/tags', { name: 'Điện tử số 2', color: '#ABC' });
    expect(made.body.data).toMatchObject({ slug: 'dien-tu-so-2', color: '#ABC' });
    const again = await api('owner', 'POST', '/tags', { name: 'Điện tử số 2' });
    expect(again.status).toBe(409);
    const own = await api('owner', 'POST', '/tags', { name: 'Điện tử số 2', slug: 'dts' });
    expect(own.status).toBe(201);
    const bad = await api('owner', 'POST', '/tags', { name: 'X', color: '#abcd' });
    expect(bad.status).toBe(400);
    const found = await api('owner', 'GET', `/tags?name=${encodeURIComponent('dien tu')}`);
    expect(found.body.data.map((t: { slug: string }) => t.slug).sort()).toEqual([
      'dien-tu-so-2',
      'dts',
    ]);
    const uncoloured = await api('owner', 'PATCH', `/tags/${made.body.data.id}`, { color: null });
    expect(uncoloured.body.data.color).toBeNull();
  });
});
