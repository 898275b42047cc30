import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { questionId, testId } from '../src/exams/seed.js';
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

const bachKhoaTest = testId(1);
/** The one test of the second organization (seeded last). */
const saoMaiTest = () =>
  [...svc.ctx.db.exams.tests.values()].find((t) => t.orgId === ORG_IDS.saoMai)!.id;

describe('who may read and write tests', () => {
  const callers = ['learner', 'viewTeacher', 'editTeacher', 'owner', 'otherOrgTeacher'] as const;
  // Expected statuses per caller, in the order above.
  const table: {
    call: string;
    run: (who: string) => Promise<{ status: number }>;
    expected: number[];
  }[] = [
    { call: 'list', run: (who) => api(who, 'GET', '/tests'), expected: [403, 200, 200, 200, 200] },
    {
      call: 'read a test of the first organization',
      run: (who) => api(who, 'GET', `/tests/${bachKhoaTest}`),
      expected: [403, 404, 200, 200, 404],
    },
    {
      call: 'read the parts of a test of the first organization',
      run: (who) => api(who, 'GET', `/tests/${bachKhoaTest}/parts`),
      expected: [403, 404, 200, 200, 404],
    },
    {
      call: 'rename a test of the first organization',
      run: (who) => api(who, 'PATCH', `/tests/${bachKhoaTest}`, { name: 'Đổi tên' }),
      expected: [403, 403, 200, 200, 404],
    },
    {
      call: 'reorder its questions',
      run: async (who) => {
        const current = await api('owner', 'GET', `/tests/${bachKhoaTest}/questions`);
        const ids = current.body.data.map((r: { questionId: string }) => r.questionId).reverse();
        return api(who, 'PUT', `/tests/${bachKhoaTest}/questions/order`, { orderedIds: ids });
      },
      expected: [403, 403, 200, 200, 404],
    },
    {
      call: 'create a test',
      run: (who) => api(who, 'POST', '/tests', { name: 'Đề thi mới', type: 'quiz' }),
      expected: [403, 403, 201, 201, 201],
    },
    {
      call: 'read the test of the second organization',
      run: (who) => api(who, 'GET', `/tests/${saoMaiTest()}`),
      expected: [403, 200, 404, 404, 200],
    },
    {
      call: 'add a part to the test of the second organization',
      run: (who) => api(who, 'POST', `/tests/${saoMaiTest()}/parts`, { name: 'Phần A' }),
      expected: [403, 403, 404, 404, 201],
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
    const reply = await api('viewTeacher', 'DELETE', `/tests/${saoMaiTest()}`);
    expect(reply.status).toBe(403);
    expect(reply.body.message).toBe('Edit permission required');
  });
});

describe('assembling a test', () => {
  async function newTest() {
    const created = await api('editTeacher', 'POST', '/tests', {
      name: 'Đề thi mới',
      type: 'quiz',
    });
    expect(created.body.data).toMatchObject({
      name: 'Đề thi mới',
      type: 'quiz',
      status: 'draft',
      description: null,
    });
    return created.body.data.id as string;
  }
  const refs = (reply: { body: { data: { questionId: string }[] } }) =>
    reply.body.data.map((r) => r.questionId);

  it('keeps fixed questions and parts apart, and orders each as told', async () => {
    const id = await newTest();
    for (const n of [1, 2, 3]) {
      expect(
        (await api('editTeacher', 'POST', `/tests/${id}/questions`, { questionId: questionId(n) }))
          .status,
      ).toBe(201);
    }
    const again = await api('editTeacher', 'POST', `/tests/${id}/questions`, {
      questionId: questionId(2),
    });
    expect(again.status).toBe(409);
    expect((await api('editTeacher', 'POST', `/tests/${id}/parts`, {})).status).toBe(422);

    const ordered = await api('editTeacher', 'PUT', `/tests/${id}/questions/order`, {
      orderedIds: [questionId(3), questionId(1), questionId(2)],
    });
    expect(refs(ordered)).toEqual([questionId(3), questionId(1), questionId(2)]);
    expect(refs(await api('editTeacher', 'GET', `/tests/${id}/questions`))).toEqual([
      questionId(3),
      questionId(1),
      questionId(2),
    ]);
    for (const orderedIds of [
      [questionId(3), questionId(1)],
      [questionId(3), questionId(1), questionId(1)],
    ]) {
      expect(
        (await api('editTeacher', 'PUT', `/tests/${id}/questions/order`, { orderedIds })).status,
      ).toBe(400);
    }

    for (const n of [3, 1, 2]) {
      await api('editTeacher', 'DELETE', `/tests/${id}/questions/${questionId(n)}`);
    }
    const first = await api('editTeacher', 'POST', `/tests/${id}/parts`, {
      name: '  Trắc nghiệm ',
    });
    const second = await api('editTeacher', 'POST', `/tests/${id}/parts`, {});
    expect(first.body.data).toMatchObject({ name: 'Trắc nghiệm', questions: [] });
    expect(second.body.data.name).toBeNull();
    const [a, b] = [first.body.data.id as number, second.body.data.id as number];
    expect(
      (await api('editTeacher', 'POST', `/tests/${id}/questions`, { questionId: questionId(1) }))
        .status,
    ).toBe(422);

    await api('editTeacher', 'POST', `/tests/${id}/parts/${a}/questions`, {
      questionId: questionId(1),
    });
    await api('editTeacher', 'POST', `/tests/${id}/parts/${a}/questions`, {
      questionId: questionId(2),
    });
    const taken = await api('editTeacher', 'POST', `/tests/${id}/parts/${b}/questions`, {
      questionId: questionId(1),
    });
    expect(taken.status).toBe(409);
    await api('editTeacher', 'PUT', `/tests/${id}/parts/${a}/questions/order`, {
      orderedIds: [questionId(2), questionId(1)],
    });
    await api('editTeacher', 'PUT', `/tests/${id}/parts/order`, { orderedIds: [b, a] });
    const parts = await api('editTeacher', 'GET', `/tests/${id}/parts`);
    expect(parts.body.data.map((p: { id: number }) => p.id)).toEqual([b, a]);
    expect(refs({ body: { data: parts.body.data[1].questions } })).toEqual([
      questionId(2),
      questionId(1),
    ]);

    // A cleared name really clears.
    const renamed = await api('editTeacher', 'PATCH', `/tests/${id}/parts/${a}`, { name: null });
    expect(renamed.body.data.name).toBeNull();
  });

  it('clears the description with null, refuses foreign questions, and keeps tests in use', async () => {
    const id = await newTest();
    await api('editTeacher', 'PATCH', `/tests/${id}`, { description: 'Phạm vi' });
    const cleared = await api('editTeacher', 'PATCH', `/tests/${id}`, { description: null });
    expect(cleared.body.data.description).toBeNull();
    const foreign = await api('otherOrgTeacher', 'POST', `/tests/${saoMaiTest()}/parts`, {});
    const part = foreign.body.data.id;
    const refused = await api(
      'otherOrgTeacher',
      'POST',
      `/tests/${saoMaiTest()}/parts/${part}/questions`,
      {
        questionId: questionId(1),
      },
    );
    expect(refused.status).toBe(404);
    expect((await api('editTeacher', 'DELETE', `/tests/${bachKhoaTest}`)).status).toBe(409);
    expect((await api('editTeacher', 'DELETE', `/tests/${id}`)).status).toBe(200);
    expect((await api('editTeacher', 'GET', `/tests/${id}`)).status).toBe(404);
  });
});
