// Tests (exam papers) as staff assemble them: details, a flat list of fixed questions or titled
// parts, and the order of both.
import { z } from 'zod/mini';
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
  description: z.nullable(z.string()),
  status: testStatus,
  updatedAt: z.iso.datetime({ offset: true }),
});
export type Test = z.infer<typeof testRecord>;

/** A question's place in the fixed list or in a part. */
export const testQuestionRef = z.object({
  questionId: z.string(),
  position: z.int().check(z.nonnegative()),
});
export type TestQuestionRef = z.infer<typeof testQuestionRef>;

export const testPart = z.object({
  /** Parts are numbered, not UUIDs. */
  id: z.int(),
  name: z.nullable(z.string()),
  questions: z.array(testQuestionRef),
});
export type TestPart = z.infer<typeof testPart>;

const testName = z.string().check(z.trim(), z.minLength(1, 'Name is required'), z.maxLength(255));
const partName = z.string().check(z.trim(), z.maxLength(255));
const questionIdBody = z.object({ questionId: z.string().check(z.minLength(1)) });
const orderedIds = z.object({
  orderedIds: z.array(z.string().check(z.minLength(1))).check(z.maxLength(500)),
});

export const listTests = endpoint({
  method: 'GET',
  path: '/tests',
  query: z.object({
    type: z.optional(testType),
    status: z.optional(testStatus),
    limit: z._default(z.coerce.number().check(z.int(), z.minimum(1), z.maximum(100)), 100),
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
    name: z.optional(testName),
    type: z.optional(testType),
    /** Null (or empty) clears it. */
    description: z.optional(z.nullable(z.string().check(z.trim(), z.maxLength(2000)))),
    status: z.optional(testStatus),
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
  body: z.object({ name: z.optional(z.nullable(partName)) }),
  response: testPart,
});

export const updateTestPart = endpoint({
  method: 'PATCH',
  path: '/tests/{testId}/parts/{partId}',
  /** Null (or empty) clears the name. */
  body: z.object({ name: z.nullable(partName) }),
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
  body: z.object({ orderedIds: z.array(z.int()).check(z.maxLength(200)) }),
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
