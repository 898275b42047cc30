// Staff assemble tests: every route needs staff of the token's organization; writes also need the
// "edit" permission. Tests of other organizations answer like unknown ones.
import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.js';
import { TestPapers } from '../exams/papers.js';
import { route } from '../http/contract.js';
import { orgCallerOf, type Guards } from '../http/guards.js';
import {
  addPartQuestion,
  addTestPart,
  addTestQuestion,
  createTest,
  deleteTest,
  deleteTestPart,
  listTests,
  orderPartQuestions,
  orderTestParts,
  orderTestQuestions,
  removePartQuestion,
  removeTestQuestion,
  testById,
  testParts,
  testQuestions,
  updateTest,
  updateTestPart,
} from '../../../web/core/contract/tests.js';

export function registerTestRoutes(
  api: FastifyInstance,
  ctx: ServiceContext,
  guards: Guards,
): void {
  const papers = new TestPapers(ctx);
  const read = [guards.authenticate, guards.requireOrgRole('admin', 'teacher')];
  const write = [...read, guards.requireOrgEdit];
  const orgOf = (request: Parameters<typeof orgCallerOf>[0]) => orgCallerOf(request).org.orgId;
  const testOf = (request: Parameters<typeof orgCallerOf>[0], params: Record<string, string>) =>
    papers.get(orgOf(request), params.testId as string);

  route(api, listTests, read, ({ request, query }) =>
    papers
      .list(orgOf(request), { type: query.type, status: query.status }, query.limit)
      .map((t) => papers.view(t)),
  );

  route(api, testById, read, ({ request, params }) => papers.view(testOf(request, params)));

  route(api, createTest, write, ({ request, body, reply }) => {
    reply.status(201);
    return papers.view(papers.create(orgOf(request), body));
  });

  route(api, updateTest, write, ({ request, params, body }) =>
    papers.view(papers.update(testOf(request, params), body)),
  );

  route(api, deleteTest, write, ({ request, params }) => {
    papers.remove(testOf(request, params));
    return null;
  });

  route(api, testQuestions, read, ({ request, params }) => papers.fixed(testOf(request, params)));

  route(api, addTestQuestion, write, ({ request, params, body, reply }) => {
    reply.status(201);
    return papers.addFixed(testOf(request, params), body.questionId);
  });

  route(api, removeTestQuestion, write, ({ request, params }) => {
    papers.removeFixed(testOf(request, params), params.questionId as string);
    return null;
  });

  route(api, orderTestQuestions, write, ({ request, params, body }) =>
    papers.orderFixed(testOf(request, params), body.orderedIds),
  );

  route(api, testParts, read, ({ request, params }) =>
    papers.parts(testOf(request, params)).map((p) => papers.partView(p)),
  );

  route(api, addTestPart, write, ({ request, params, body, reply }) => {
    reply.status(201);
    return papers.partView(papers.addPart(testOf(request, params), body.name ?? null));
  });

  route(api, updateTestPart, write, ({ request, params, body }) => {
    const test = testOf(request, params);
    return papers.partView(
      papers.renamePart(test, papers.part(test, params.partId as string), body.name),
    );
  });

  route(api, deleteTestPart, write, ({ request, params }) => {
    const test = testOf(request, params);
    papers.removePart(test, papers.part(test, params.partId as string));
    return null;
  });

  route(api, orderTestParts, write, ({ request, params, body }) =>
    papers.orderParts(testOf(request, params), body.orderedIds).map((p) => papers.partView(p)),
  );

  route(api, addPartQuestion, write, ({ request, params, body, reply }) => {
    const test = testOf(request, params);
    reply.status(201);
    return papers.addToPart(test, papers.part(test, params.partId as string), body.questionId);
  });

  route(api, removePartQuestion, write, ({ request, params }) => {
    const test = testOf(request, params);
    papers.removeFromPart(
      test,
      papers.part(test, params.partId as string),
      params.questionId as string,
    );
    return null;
  });

  route(api, orderPartQuestions, write, ({ request, params, body }) => {
    const test = testOf(request, params);
    return papers.orderPart(test, papers.part(test, params.partId as string), body.orderedIds);
  });
}
