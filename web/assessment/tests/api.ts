import { call } from '../../core/api';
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
  type Test,
  type TestPart,
  type TestQuestionRef,
  type TestStatus,
  type TestType,
} from '../../core/contract/tests';

export type { Test, TestPart, TestQuestionRef, TestStatus, TestType };

export function fetchTests(
  filter: { type?: TestType; status?: TestStatus },
  signal?: AbortSignal,
): Promise<Test[]> {
  return call(listTests, { query: { ...filter, limit: 100 }, signal });
}

export const fetchTest = (testId: string, signal?: AbortSignal) =>
  call(testById, { params: { testId }, signal });

export const createNewTest = () => call(createTest, { body: { name: 'Đề thi mới', type: 'quiz' } });

export const patchTest = (
  testId: string,
  body: { name?: string; type?: TestType; description?: string | null; status?: TestStatus },
) => call(updateTest, { params: { testId }, body });

export const removeTest = (testId: string) => call(deleteTest, { params: { testId } });

export async function fetchFixedQuestions(testId: string, signal?: AbortSignal) {
  const refs = await call(testQuestions, { params: { testId }, signal });
  return [...refs].sort((a, b) => a.position - b.position);
}

export const addFixedQuestion = (testId: string, questionId: string) =>
  call(addTestQuestion, { params: { testId }, body: { questionId } });

export const removeFixedQuestion = (testId: string, questionId: string) =>
  call(removeTestQuestion, { params: { testId, questionId } });

/** Not tied to the screen's lifetime: an order sent while leaving must still arrive. */
export const saveFixedOrder = (testId: string, orderedIds: string[]) =>
  call(orderTestQuestions, { params: { testId }, body: { orderedIds } });

export async function fetchParts(testId: string, signal?: AbortSignal): Promise<TestPart[]> {
  const parts = await call(testParts, { params: { testId }, signal });
  return parts.map((part) => ({
    ...part,
    questions: [...part.questions].sort((a, b) => a.position - b.position),
  }));
}

/** The name trimmed; an empty one is left out. */
export function addPart(testId: string, name: string) {
  const trimmed = name.trim();
  return call(addTestPart, { params: { testId }, body: trimmed ? { name: trimmed } : {} });
}

/** The name trimmed; an empty one clears it (null), so clearing really clears. */
export function renamePart(testId: string, partId: number, name: string) {
  const trimmed = name.trim();
  return call(updateTestPart, {
    params: { testId, partId },
    body: { name: trimmed === '' ? null : trimmed },
  });
}

export const removePart = (testId: string, partId: number) =>
  call(deleteTestPart, { params: { testId, partId } });

export const savePartsOrder = (testId: string, orderedIds: number[]) =>
  call(orderTestParts, { params: { testId }, body: { orderedIds } });

export const addQuestionToPart = (testId: string, partId: number, questionId: string) =>
  call(addPartQuestion, { params: { testId, partId }, body: { questionId } });

export const removeQuestionFromPart = (testId: string, partId: number, questionId: string) =>
  call(removePartQuestion, { params: { testId, partId, questionId } });

export const savePartOrder = (testId: string, partId: number, orderedIds: string[]) =>
  call(orderPartQuestions, { params: { testId, partId }, body: { orderedIds } });
