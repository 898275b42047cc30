import { call } from '../../core/api';
import {
  addGroupMember,
  attachQuestionMedia,
  cloneQuestion,
  createQuestion,
  createQuestionGroup,
  createTag,
  deleteQuestion,
  deleteQuestionGroup,
  deleteTag,
  detachQuestionMedia,
  groupMembers,
  listQuestionGroups,
  listQuestions,
  listTags,
  questionById,
  questionGroupById,
  removeGroupMember,
  updateQuestion,
  updateQuestionGroup,
  updateTag,
  type BankQuestion,
  type GroupMember,
  type QuestionGroup,
  type Tag,
} from '../../core/contract/questions';
import type { MediaType, QuestionInputBody, QuestionStatus, QuestionType } from '../model';

export type { BankQuestion, GroupMember, QuestionGroup, Tag };

export interface QuestionFilter {
  type: QuestionType | 'all';
  status: QuestionStatus | 'all';
}

/** The bank, filtered by the service; "all" leaves a filter out. */
export function fetchQuestions(filter: QuestionFilter, signal?: AbortSignal) {
  return call(listQuestions, {
    query: {
      limit: 100,
      type: filter.type === 'all' ? undefined : filter.type,
      status: filter.status === 'all' ? undefined : filter.status,
    },
    signal,
  });
}

export const fetchQuestion = (questionId: string, signal?: AbortSignal) =>
  call(questionById, { params: { questionId }, signal });

export const postQuestion = (body: QuestionInputBody) => call(createQuestion, { body });

export const patchQuestion = (questionId: string, body: QuestionInputBody) =>
  call(updateQuestion, { params: { questionId }, body });

export const removeQuestion = (questionId: string) =>
  call(deleteQuestion, { params: { questionId } });

export const copyQuestion = (questionId: string) => call(cloneQuestion, { params: { questionId } });

export const attachMedia = (questionId: string, mediaId: string, mediaType: MediaType) =>
  call(attachQuestionMedia, { params: { questionId }, body: { mediaId, mediaType } });

export const detachMedia = (questionId: string, attachmentId: string) =>
  call(detachQuestionMedia, { params: { questionId, attachmentId } });

export const fetchGroups = (signal?: AbortSignal) =>
  call(listQuestionGroups, { query: { limit: 100 }, signal });

export const fetchGroup = (groupId: string, signal?: AbortSignal) =>
  call(questionGroupById, { params: { groupId }, signal });

export const fetchGroupMembers = (groupId: string, signal?: AbortSignal) =>
  call(groupMembers, { params: { groupId }, signal });

/** A new group: the description trimmed, left out when empty. */
export function postGroup(values: { name: string; description: string }) {
  const description = values.description.trim();
  return call(createQuestionGroup, {
    body: { name: values.name.trim(), ...(description ? { description } : {}) },
  });
}

/** A changed group: an emptied description is sent as null, so that it really clears. */
export function patchGroup(groupId: string, values: { name: string; description: string }) {
  const description = values.description.trim();
  return call(updateQuestionGroup, {
    params: { groupId },
    body: { name: values.name.trim(), description: description === '' ? null : description },
  });
}

export const removeGroup = (groupId: string) => call(deleteQuestionGroup, { params: { groupId } });

export const addMember = (groupId: string, questionId: string) =>
  call(addGroupMember, { params: { groupId }, body: { questionId } });

export const removeMember = (groupId: string, questionId: string) =>
  call(removeGroupMember, { params: { groupId, questionId } });

export const fetchTags = (search: string, signal?: AbortSignal, limit = 100) =>
  call(listTags, { query: { name: search || undefined, limit }, signal });

/** Create leaves out an empty slug or colour. */
export function postTag(values: { name: string; slug: string; color: string }) {
  const slug = values.slug.trim();
  const color = values.color.trim();
  return call(createTag, {
    body: {
      name: values.name.trim(),
      ...(slug ? { slug } : {}),
      ...(color ? { color } : {}),
    },
  });
}

/** Edit sends an empty colour as null. */
export function patchTag(tagId: string, values: { name: string; color: string }) {
  const color = values.color.trim();
  return call(updateTag, {
    params: { tagId },
    body: { name: values.name.trim(), color: color === '' ? null : color },
  });
}

export const removeTag = (tagId: string) => call(deleteTag, { params: { tagId } });
