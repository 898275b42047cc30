// Tests (exam papers) as staff assemble them: details, a flat list of fixed questions or titled
// parts, and the order of both.
import { z } from 'zod';
import { endpoint } from './endpoint.js';

export const TEST_TYPES = ['entrance', 'quiz', 'midterm', 'final'] as const;
export const testType = z.enum(TEST_TYPES);
export type TestType = z.infer<typeof testType>;

export const testStatus = z.enum(['draft', 'published']);
export type TestStatus = z.infer<typeof testStatus>;

export const testRecord = z.object({
  id: z.string(),
  name: z.string(),
  type: testType,
  description: z.string().nullable(),
  status: testStatus,
  updatedAt: z.iso.datetime({ offset: true }),
});
export type Test = z.infer<typeof testRecord>;

/** A question's place in the fixed list or in a part. */
export const testQuestionRef = z.object({
  questionId: z.string(),
  position: z.number().int().nonnegative(),
});
export type TestQuestionRef = z.infer<typeof testQuestionRef>;

export const testPart = z.object({
  /** Parts are numbered, not UUIDs. */
  id: z.number().int(),
  name: z.string().nullable(),
  questions: z.array(testQuestionRef),
});
export type TestPart = z.infer<typeof testPart>;

const testName = z.string().trim().min(1, 'Name is required').max(255);
const partName = z.string().trim().max(255);
const questionIdBody = z.object({ questionId: z.string().min(1) });
const orderedIds = z.object({ orderedIds: z.array(z.string().min(1)).max(500) });

export const listTests = endpoint({
  method: 'GET',
  path: '/tests',
  query: z.object({
    type: testType.optional(),
    status: testStatus.optional(),
    limit: z.coerce.number().int().min(1).max(100).default(100),
  }),
  response: z.array(testRecord),
});

export const testById = endpoint({ method: 'GET', path: '/tests/{testId}', response: testRecord });

export const createTest = endpoint({
  method: 'POST',
  path: '/tests',
  body: z.object({ name: testName, type: testType }),
  response: testRecord,
});

export const updateTest = endpoint({
  method: 'PATCH',
  path: '/tests/{testId}',
  body: z.object({
    name: testName.optional(),
    type: testType.optional(),
    /** Null (or empty) clears it. */
    description: z.string().trim().max(2000).nullable().optional(),
    status: testStatus.optional(),
  }),
  response: testRecord,
});

export const deleteTest = endpoint({
  method: 'DELETE',
  path: '/tests/{testId}',
  response: z.null(),
});

export const testQuestions = endpoint({
  method: 'GET',
  path: '/tests/{testId}/questions',
  response: z.array(testQuestionRef),
});

export const addTestQuestion = endpoint({
  method: 'POST',
  path: '/tests/{testId}/questions',
  body: questionIdBody,
  response: testQuestionRef,
});

export const removeTestQuestion = endpoint({
  method: 'DELETE',
  path: '/tests/{testId}/questions/{questionId}',
  response: z.null(),
});

export const orderTestQuestions = endpoint({
  method: 'PUT',
  path: '/tests/{testId}/questions/order',
  body: orderedIds,
  response: z.array(testQuestionRef),
});

export const testParts = endpoint({
  method: 'GET',
  path: '/tests/{testId}/parts',
  response: z.array(testPart),
});

export const addTestPart = endpoint({
  method: 'POST',
  path: '/tests/{testId}/parts',
  body: z.object({ name: partName.nullable().optional() }),
  response: testPart,
});

export const updateTestPart = endpoint({
  method: 'PATCH',
  path: '/tests/{testId}/parts/{partId}',
  /** Null (or empty) clears the name. */
  body: z.object({ name: partName.nullable() }),
  response: testPart,
});

export const deleteTestPart = endpoint({
  method: 'DELETE',
  path: '/tests/{testId}/parts/{partId}',
  response: z.null(),
});

export const orderTestParts = endpoint({
  method: 'PUT',
  path: '/tests/{testId}/parts/order',
  body: z.object({ orderedIds: z.array(z.number().int()).max(200) }),
  response: z.array(testPart),
});

export const addPartQuestion = endpoint({
  method: 'POST',
  path: '/tests/{testId}/parts/{partId}/questions',
  body: questionIdBody,
  response: testQuestionRef,
});

export const removePartQuestion = endpoint({
  method: 'DELETE',
  path: '/tests/{testId}/parts/{partId}/questions/{questionId}',
  response: z.null(),
});

export const orderPartQuestions = endpoint({
  method: 'PUT',
  path: '/tests/{testId}/parts/{partId}/questions/order',
  body: orderedIds,
  response: z.array(testQuestionRef),
});
