// Classes of an organization: the class record, its members, and the content it opens to them
// while it is published.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';
import { calendarDate, isoInstant, text } from './fields.js';

export const classStatus = z.enum(['draft', 'published']);
export type ClassStatus = z.infer<typeof classStatus>;

export const classContentType = z.enum(['course', 'chapter', 'lecture', 'test']);
export type ClassContentType = z.infer<typeof classContentType>;

export const CLASS_CODE_MAX = 20;
export const CLASS_NAME_MAX = 255;

export const studyClass = z.object({
  id: z.string(),
  code: z.nullish(z.string()),
  name: z.string(),
  status: classStatus,
  startDate: z.nullable(calendarDate),
  endDate: z.nullable(calendarDate),
  memberCount: z.optional(z.int()),
  contentCount: z.optional(z.int()),
});
export type StudyClass = z.infer<typeof studyClass>;

export const classMember = z.object({
  id: z.string(),
  studentId: z.string(),
  studentName: z.string(),
  studentEmail: z.string(),
});
export type ClassMember = z.infer<typeof classMember>;

export const classContent = z.object({
  id: z.string(),
  contentType: classContentType,
  courseId: z.nullish(z.string()),
  chapterId: z.nullish(z.string()),
  lectureId: z.nullish(z.string()),
  testId: z.nullish(z.string()),
  /** Null once the content was deleted. */
  courseTitle: z.nullish(z.string()),
  chapterTitle: z.nullish(z.string()),
  lectureTitle: z.nullish(z.string()),
  testTitle: z.nullish(z.string()),
  isRequired: z.boolean(),
  createdAt: isoInstant,
});
export type ClassContent = z.infer<typeof classContent>;

const nameField = text().check(
  z.trim(),
  z.minLength(1, 'Name is required'),
  z.maxLength(CLASS_NAME_MAX, `Name must be at most ${CLASS_NAME_MAX} characters`),
);
const codeField = text().check(
  z.trim(),
  z.maxLength(CLASS_CODE_MAX, `Code must be at most ${CLASS_CODE_MAX} characters`),
);

export const listClasses = endpoint({
  method: 'GET',
  path: '/classes',
  query: z.object({
    status: z.optional(classStatus),
    limit: z._default(z.coerce.number().check(z.int(), z.minimum(1), z.maximum(100)), 100),
  }),
  /** Newest first. */
  response: z.array(studyClass),
});

export const classById = endpoint({
  method: 'GET',
  path: '/classes/{classId}',
  response: studyClass,
});

/** A new class starts as a draft; without a code the service makes one. */
export const createClass = endpoint({
  method: 'POST',
  path: '/classes',
  body: z.object({
    name: nameField,
    code: z.optional(codeField),
    startDate: z.optional(calendarDate),
    endDate: z.optional(calendarDate),
  }),
  response: studyClass,
});

/** Either the details (null clears a value) or the status. */
export const updateClass = endpoint({
  method: 'PATCH',
  path: '/classes/{classId}',
  body: z.object({
    name: z.optional(nameField),
    code: z.optional(z.nullable(codeField)),
    startDate: z.optional(z.nullable(calendarDate)),
    endDate: z.optional(z.nullable(calendarDate)),
    status: z.optional(classStatus),
  }),
  response: studyClass,
});

export const deleteClass = endpoint({
  method: 'DELETE',
  path: '/classes/{classId}',
  response: z.unknown(),
});

export const classMembers = endpoint({
  method: 'GET',
  path: '/classes/{classId}/members',
  query: z.object({
    limit: z._default(z.coerce.number().check(z.int(), z.minimum(1), z.maximum(100)), 100),
  }),
  response: z.array(classMember),
});

export const addClassMember = endpoint({
  method: 'POST',
  path: '/classes/{classId}/members',
  body: z.object({ userId: z.string().check(z.minLength(1)) }),
  response: classMember,
});

export const addClassMembers = endpoint({
  method: 'POST',
  path: '/classes/{classId}/members/bulk',
  body: z.object({
    userIds: z.array(z.string().check(z.minLength(1))).check(z.minLength(1), z.maxLength(500)),
  }),
  /** The members now in the class, present ones included. */
  response: z.array(classMember),
});

export const removeClassMember = endpoint({
  method: 'DELETE',
  path: '/classes/{classId}/members/{studentId}',
  response: z.unknown(),
});

export const classContents = endpoint({
  method: 'GET',
  path: '/classes/{classId}/contents',
  response: z.array(classContent),
});

const required = z._default(z.boolean(), false);
const id = z.string().check(z.minLength(1));

export const addClassContent = endpoint({
  method: 'POST',
  path: '/classes/{classId}/contents',
  body: z.discriminatedUnion('contentType', [
    z.object({ contentType: z.literal('course'), courseId: id, isRequired: required }),
    z.object({ contentType: z.literal('chapter'), chapterId: id, isRequired: required }),
    z.object({ contentType: z.literal('lecture'), lectureId: id, isRequired: required }),
    z.object({ contentType: z.literal('test'), testId: id, isRequired: required }),
  ]),
  response: classContent,
});
export type ClassContentInput = z.input<NonNullable<(typeof addClassContent)['body']>>;

export const removeClassContent = endpoint({
  method: 'DELETE',
  path: '/classes/{classId}/contents/{contentType}/{contentId}',
  response: z.unknown(),
});
