// Assembling tests: details, the flat list of fixed questions or titled parts, and their order.
// Works on the same test records the exam engine hands to learners.
import { iso } from '../clock.js';
import type { ServiceContext } from '../context.js';
import { badRequest, conflict, notFound, unprocessable } from '../http/errors.js';
import { newId } from '../security/tokens.js';
import { MESSAGES } from './engine.js';
import type { Test, TestPart, TestQuestionRef, TestType } from './types.js';

export const PAPER_MESSAGES = {
  partNotFound: 'Test part not found',
  questionNotInTest: 'Question is not in this test',
  questionAlreadyInTest: 'Question is already in this test',
  fixedQuestionsExist: 'Remove the fixed questions before adding parts',
  testHasParts: 'This test has parts; add the question to a part',
  badOrder: 'The order must list every item exactly once',
  testInUse: 'Test is used by an exam schedule',
} as const;

const byPosition = <T extends { position: number }>(list: readonly T[]) =>
  [...list].sort((a, b) => a.position - b.position);

/** Refs renumbered 0… in the given order. */
const renumber = (refs: readonly TestQuestionRef[]) =>
  refs.map((ref, position) => ({ questionId: ref.questionId, position }));

export class TestPapers {
  constructor(private readonly ctx: ServiceContext) {}

  private get store() {
    return this.ctx.db.exams;
  }

  private touch(test: Test) {
    test.updatedAt = this.ctx.clock.now();
  }

  view(test: Test) {
    return {
      id: test.id,
      name: test.name,
      type: test.type,
      description: test.description,
      status: test.status,
      updatedAt: iso(test.updatedAt),
    };
  }

  partView(part: TestPart) {
    return { id: part.id, name: part.name, questions: byPosition(part.questions) };
  }

  list(orgId: string, filter: { type?: TestType; status?: Test['status'] }, limit: number) {
    return [...this.store.tests.values()]
      .filter((t) => t.orgId === orgId)
      .filter((t) => !filter.type || t.type === filter.type)
      .filter((t) => !filter.status || t.status === filter.status)
      .sort((a, b) => b.updatedAt - a.updatedAt)
      .slice(0, limit);
  }

  /** Unknown and foreign tests answer alike. */
  get(orgId: string, id: string): Test {
    const test = this.store.tests.get(id);
    if (!test || test.orgId !== orgId) throw notFound(MESSAGES.testNotFound);
    return test;
  }

  create(orgId: string, input: { name: string; type: TestType }): Test {
    const test: Test = {
      id: newId(),
      orgId,
      name: input.name,
      type: input.type,
      description: null,
      status: 'draft',
      questions: [],
      parts: [],
      updatedAt: this.ctx.clock.now(),
    };
    this.store.tests.set(test.id, test);
    return test;
  }

  update(
    test: Test,
    patch: {
      name?: string;
      type?: TestType;
      description?: string | null;
      status?: Test['status'];
    },
  ): Test {
    if (patch.name !== undefined) test.name = patch.name;
    if (patch.type !== undefined) test.type = patch.type;
    if (patch.description !== undefined) test.description = patch.description || null;
    if (patch.status !== undefined) test.status = patch.status;
    this.touch(test);
    return test;
  }

  remove(test: Test): void {
    const used = [...this.store.schedules.values()].some((s) => s.testId === test.id);
    if (used) throw conflict(PAPER_MESSAGES.testInUse);
    this.store.tests.delete(test.id);
  }

  private assertQuestion(test: Test, questionId: string) {
    const question = this.store.questions.get(questionId);
    if (!question || question.orgId !== test.orgId) throw notFound(MESSAGES.questionNotFound);
    const inTest =
      test.questions.some((r) => r.questionId === questionId) ||
      test.parts.some((p) => p.questions.some((r) => r.questionId === questionId));
    if (inTest) throw conflict(PAPER_MESSAGES.questionAlreadyInTest);
  }

  fixed(test: Test): TestQuestionRef[] {
    return byPosition(test.questions);
  }

  addFixed(test: Test, questionId: string): TestQuestionRef {
    if (test.parts.length > 0) throw unprocessable(PAPER_MESSAGES.testHasParts);
    this.assertQuestion(test, questionId);
    const ref = { questionId, position: test.questions.length };
    test.questions = renumber([...byPosition(test.questions), ref]);
    this.touch(test);
    return test.questions.at(-1)!;
  }

  removeFixed(test: Test, questionId: string): void {
    if (!test.questions.some((r) => r.questionId === questionId)) {
      throw notFound(PAPER_MESSAGES.questionNotInTest);
    }
    test.questions = renumber(
      byPosition(test.questions).filter((r) => r.questionId !== questionId),
    );
    this.touch(test);
  }

  private reorder(refs: readonly TestQuestionRef[], orderedIds: readonly string[]) {
    const current = new Set(refs.map((r) => r.questionId));
    const wanted = new Set(orderedIds);
    if (
      wanted.size !== orderedIds.length ||
      wanted.size !== current.size ||
      orderedIds.some((id) => !current.has(id))
    ) {
      throw badRequest(PAPER_MESSAGES.badOrder);
    }
    return orderedIds.map((questionId, position) => ({ questionId, position }));
  }

  orderFixed(test: Test, orderedIds: readonly string[]): TestQuestionRef[] {
    test.questions = this.reorder(test.questions, orderedIds);
    this.touch(test);
    return test.questions;
  }

  parts(test: Test): TestPart[] {
    return byPosition(test.parts);
  }

  part(test: Test, partId: string): TestPart {
    const part = test.parts.find((p) => String(p.id) === partId);
    if (!part) throw notFound(PAPER_MESSAGES.partNotFound);
    return part;
  }

  addPart(test: Test, name: string | null): TestPart {
    if (test.questions.length > 0) throw unprocessable(PAPER_MESSAGES.fixedQuestionsExist);
    // Part ids are numbers unique across the service, as the authoring side numbers them.
    const ids = [...this.store.tests.values()].flatMap((t) => t.parts.map((p) => p.id));
    const part: TestPart = {
      id: Math.max(0, ...ids) + 1,
      name: name || null,
      position: test.parts.length,
      questions: [],
    };
    test.parts = [...this.parts(test), part].map((p, position) => ({ ...p, position }));
    this.touch(test);
    return test.parts.find((p) => p.id === part.id)!;
  }

  renamePart(test: Test, part: TestPart, name: string | null): TestPart {
    part.name = name || null;
    this.touch(test);
    return part;
  }

  removePart(test: Test, part: TestPart): void {
    test.parts = this.parts(test)
      .filter((p) => p.id !== part.id)
      .map((p, position) => ({ ...p, position }));
    this.touch(test);
  }

  orderParts(test: Test, orderedIds: readonly number[]): TestPart[] {
    const current = this.parts(test);
    const known = new Set(current.map((p) => p.id));
    if (
      new Set(orderedIds).size !== orderedIds.length ||
      orderedIds.length !== current.length ||
      orderedIds.some((id) => !known.has(id))
    ) {
      throw badRequest(PAPER_MESSAGES.badOrder);
    }
    test.parts = orderedIds.map((id, position) => ({
      ...current.find((p) => p.id === id)!,
      position,
    }));
    this.touch(test);
    return test.parts;
  }

  addToPart(test: Test, part: TestPart, questionId: string): TestQuestionRef {
    this.assertQuestion(test, questionId);
    part.questions = renumber([
      ...byPosition(part.questions),
      { questionId, position: part.questions.length },
    ]);
    this.touch(test);
    return part.questions.at(-1)!;
  }

  removeFromPart(test: Test, part: TestPart, questionId: string): void {
    if (!part.questions.some((r) => r.questionId === questionId)) {
      throw notFound(PAPER_MESSAGES.questionNotInTest);
    }
    part.questions = renumber(
      byPosition(part.questions).filter((r) => r.questionId !== questionId),
    );
    this.touch(test);
  }

  orderPart(test: Test, part: TestPart, orderedIds: readonly string[]): TestQuestionRef[] {
    part.questions = this.reorder(part.questions, orderedIds);
    this.touch(test);
    return part.questions;
  }
}
