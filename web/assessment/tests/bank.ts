// The question bank as the test editor reads it: the picker's list, one question's details,
// the tags used by the picker's filter, and quick creation.
import { call } from '../../core/api';
import {
  attachQuestionMedia,
  createQuestion,
  listQuestions,
  listTags,
  questionById,
  type BankQuestion,
  type Tag,
} from '../../core/contract/questions';
import type { editorToInput, MediaType } from '../model';

export type { BankQuestion, Tag as BankTag };

export const fetchBank = (signal?: AbortSignal) =>
  call(listQuestions, { query: { limit: 100 }, signal });

export const fetchBankQuestion = (questionId: string, signal?: AbortSignal) =>
  call(questionById, { params: { questionId }, signal });

export const fetchBankTags = (signal?: AbortSignal) =>
  call(listTags, { query: { limit: 100 }, signal });

export const createBankQuestion = (input: ReturnType<typeof editorToInput>) =>
  call(createQuestion, { body: input });

export const attachMedia = (questionId: string, mediaId: string, mediaType: MediaType) =>
  call(attachQuestionMedia, { params: { questionId }, body: { mediaId, mediaType } });
