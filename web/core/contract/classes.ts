// Classes of an organization: the class record, its members, and the content it opens to them
// while it is published.
import { z } from 'zod';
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
  code: z.string().nullish(),
  name: z.string(),
  status: classStatus,
  startDate: calendarDate.nullable(),
  endDate: calendarDate.nullable(),
  memberCount: z.number().int().optional(),
  contentCount: z.number().int().optional(),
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
  courseId: z.string().nullish(),
  chapterId: z.string().nullish(),
  lectureId: z.string().nullish(),
  testId: z.string().nullish(),
  /** Null once the content was deleted. */
  courseTitle: z.string().nullish(),
  chapterTitle: z.string().nullish(),
  lectureTitle: z.string().nullish(),
  testTitle: z.string().nullish(),
  isRequired: z.boolean(),
  createdAt: isoInstant,
});
export type ClassContent = z.infer<typeof classContent>;

const nameField = text()
  .trim()
  .min(1, 'Name is required')
  .max(CLASS_NAME_MAX, `Name must be at most ${CLASS_NAME_MAX} characters`);
const codeField = text()
  .trim()
  .max(CLASS_CODE_MAX, `Code must be at most ${CLASS_CODE_MAX} characters`);

export const listClasses = endpoint({
  method: 'GET',
  path: '/classes',
  query: z.object({
    status: classStatus.optional(),
    limit: z.coerce.number().int().min(1).max(100).default(100),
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
    code: codeField.optional(),
    startDate: calendarDate.optional(),
    endDate: calendarDate.optional(),
  }),
  response: studyClass,
});

/** Either the details (null clears a value) or the status. */
export const updateClass = endpoint({
  method: 'PATCH',
  path: '/classes/{classId}',
  body: z.object({
    name: nameField.optional(),
    code: codeField.nullable().optional(),
    startDate: calendarDate.nullable().optional(),
    endDate: calendarDate.nullable().optional(),
    status: classStatus.optional(),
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
  query: z.object({ limit: z.coerce.number().int().min(1).max(100).default(100) }),
  response: z.array(classMember),
});

export const addClassMember = endpoint({
  method: 'POST',
  path: '/classes/{classId}/members',
  body: z.object({ userId: z.string().min(1) }),
  response: classMember,
});

export const addClassMembers = endpoint({
  method: 'POST',
  path: '/classes/{classId}/members/bulk',
  body: z.object({ userIds: z.array(z.string().min(1)).min(1).max(500) }),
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

const required = z.boolean().default(false);
const id = z.string().min(1);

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
