// The question bank as staff author it: questions with their options and attachments, question
// groups with their members, and the tag dictionary.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';

export const QUESTION_TYPE_VALUES = [
  'single_choice',
  'multi_choice',
  'true_false',
  'ordering',
  'fill_in',
  'essay',
] as const;
export const questionType = z.enum(QUESTION_TYPE_VALUES);
export const questionStatus = z.enum(['draft', 'published']);
export const questionMediaType = z.enum(['image', 'video', 'document']);

export const questionOption = z.object({
  id: z.string(),
  optionKey: z.string(),
  content: z.string(),
  position: z.int().check(z.nonnegative()),
});

export const questionMedia = z.object({
  id: z.string(),
  mediaId: z.string(),
  mediaType: questionMediaType,
});
export type QuestionMediaRecord = z.infer<typeof questionMedia>;

export const bankQuestion = z.object({
  id: z.string(),
  type: questionType,
  content: z.string(),
  explanation: z.optional(z.nullable(z.string())),
  difficulty: z.int(),
  isPublic: z.optional(z.boolean()),
  status: questionStatus,
  answers: z.optional(z.array(questionOption)),
  answerData: z.optional(z.nullable(z.object({ correctKeys: z.optional(z.array(z.string())) }))),
  media: z.optional(z.array(questionMedia)),
  tagIds: z.optional(z.array(z.string())),
});
export type BankQuestion = z.infer<typeof bankQuestion>;

const questionAnswer = z.object({
  key: z.string().check(z.trim(), z.minLength(1), z.maxLength(10)),
  content: z.string().check(z.maxLength(2000)),
  correct: z.boolean(),
});

/** POST and PATCH carry the whole question; `status` only when publishing or returning to draft. */
export const questionInput = z.object({
  type: questionType,
  content: z.string().check(z.trim(), z.minLength(1, 'Content is required'), z.maxLength(10_000)),
  difficulty: z.int().check(z.minimum(1), z.maximum(5)),
  /** Left out on create when empty; null on PATCH clears it. */
  explanation: z.optional(z.nullable(z.string().check(z.maxLength(10_000)))),
  isPublic: z._default(z.boolean(), false),
  answers: z.array(questionAnswer).check(z.maxLength(50)),
  status: z.optional(questionStatus),
});

export const listQuestions = endpoint({
  method: 'GET',
  path: '/questions',
  query: z.object({
    limit: z._default(z.coerce.number().check(z.int(), z.minimum(1), z.maximum(100)), 100),
    type: z.optional(questionType),
    status: z.optional(questionStatus),
    difficulty: z.optional(z.coerce.number().check(z.int(), z.minimum(1), z.maximum(5))),
  }),
  response: z.array(bankQuestion),
});

export const questionById = endpoint({
  method: 'GET',
  path: '/questions/{questionId}',
  response: bankQuestion,
});

export const createQuestion = endpoint({
  method: 'POST',
  path: '/questions',
  body: questionInput,
  response: bankQuestion,
});

export const updateQuestion = endpoint({
  method: 'PATCH',
  path: '/questions/{questionId}',
  body: questionInput,
  response: bankQuestion,
});

export const deleteQuestion = endpoint({
  method: 'DELETE',
  path: '/questions/{questionId}',
  response: z.null(),
});

/** The copy is a draft. */
export const cloneQuestion = endpoint({
  method: 'POST',
  path: '/questions/{questionId}/clone',
  response: bankQuestion,
});

export const attachQuestionMedia = endpoint({
  method: 'POST',
  path: '/questions/{questionId}/media',
  body: z.object({ mediaId: z.string().check(z.minLength(1)), mediaType: questionMediaType }),
  response: questionMedia,
});

export const detachQuestionMedia = endpoint({
  method: 'DELETE',
  path: '/questions/{questionId}/media/{attachmentId}',
  response: z.null(),
});

// Question groups.

export const questionGroup = z.object({
  id: z.string(),
  name: z.string(),
  description: z.nullable(z.string()),
});
export type QuestionGroup = z.infer<typeof questionGroup>;

export const groupMember = z.object({ id: z.string(), questionId: z.string() });
export type GroupMember = z.infer<typeof groupMember>;

const groupName = z.string().check(z.trim(), z.minLength(1, 'Name is required'), z.maxLength(255));
/** Trimmed; empty and null both leave the group without one. */
const groupDescription = z.optional(z.nullable(z.string().check(z.trim(), z.maxLength(5000))));

export const listQuestionGroups = endpoint({
  method: 'GET',
  path: '/question-groups',
  query: z.object({
    limit: z._default(z.coerce.number().check(z.int(), z.minimum(1), z.maximum(100)), 100),
  }),
  response: z.array(questionGroup),
});

export const questionGroupById = endpoint({
  method: 'GET',
  path: '/question-groups/{groupId}',
  response: questionGroup,
});

export const createQuestionGroup = endpoint({
  method: 'POST',
  path: '/question-groups',
  body: z.object({ name: groupName, description: groupDescription }),
  response: questionGroup,
});

export const updateQuestionGroup = endpoint({
  method: 'PATCH',
  path: '/question-groups/{groupId}',
  body: z.object({ name: z.optional(groupName), description: groupDescription }),
  response: questionGroup,
});

export const deleteQuestionGroup = endpoint({
  method: 'DELETE',
  path: '/question-groups/{groupId}',
  response: z.null(),
});

export const groupMembers = endpoint({
  method: 'GET',
  path: '/question-groups/{groupId}/questions',
  response: z.array(groupMember),
});

export const addGroupMember = endpoint({
  method: 'POST',
  path: '/question-groups/{groupId}/questions',
  body: z.object({ questionId: z.string().check(z.minLength(1)) }),
  response: groupMember,
});

export const removeGroupMember = endpoint({
  method: 'DELETE',
  path: '/question-groups/{groupId}/questions/{questionId}',
  response: z.null(),
});

// Tags.

/** Lower-case letters and digits in groups joined by single hyphens. */
export const TAG_SLUG_PATTERN = /^[a-z0-9]+(?:-[a-z0-9]+)*$/;
/** "#" and three or six hexadecimal digits. */
export const TAG_COLOR_PATTERN = /^#(?:[0-9a-fA-F]{3}|[0-9a-fA-F]{6})$/;

/**
 * The slug a name suggests: accents dropped (đ/Đ become d), lower case, every run of other
 * characters a single hyphen, none at either end.
 */
export function nameSlug(name: string): string {
  return name
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/[đĐ]/g, 'd')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
}

export const tag = z.object({
  id: z.string(),
  name: z.string(),
  slug: z.string(),
  color: z.nullable(z.string()),
});
export type Tag = z.infer<typeof tag>;

const tagName = z.string().check(z.trim(), z.minLength(1, 'Name is required'), z.maxLength(100));
const tagColor = z.string().check(z.regex(TAG_COLOR_PATTERN, 'Invalid colour'));

export const listTags = endpoint({
  method: 'GET',
  path: '/tags',
  query: z.object({
    name: z.optional(z.string()),
    limit: z._default(z.coerce.number().check(z.int(), z.minimum(1), z.maximum(100)), 100),
  }),
  response: z.array(tag),
});

export const tagById = endpoint({ method: 'GET', path: '/tags/{tagId}', response: tag });

export const createTag = endpoint({
  method: 'POST',
  path: '/tags',
  body: z.object({
    name: tagName,
    /** Left out: made from the name. */
    slug: z.optional(z.string().check(z.maxLength(120), z.regex(TAG_SLUG_PATTERN, 'Invalid slug'))),
    color: z.optional(tagColor),
  }),
  response: tag,
});

export const updateTag = endpoint({
  method: 'PATCH',
  path: '/tags/{tagId}',
  body: z.object({ name: z.optional(tagName), color: z.optional(z.nullable(tagColor)) }),
  response: tag,
});

export const deleteTag = endpoint({
  method: 'DELETE',
  path: '/tags/{tagId}',
  response: z.null(),
});
