// The question bank as the test editor reads it: the picker's list, one question's details,
// the tags used by the picker's filter, and quick creation.
import { request } from '../../core/api';
import { servicePath } from '../../core/paths';
import type { editorToInput, MediaType, Question } from '../model';

export interface BankTag {
  id: string;
  name: string;
  color?: string | null;
}

export const fetchBank = (signal?: AbortSignal) =>
  request<Question[]>('/questions?limit=100', { signal });

export const fetchBankQuestion = (questionId: string, signal?: AbortSignal) =>
  request<Question>(servicePath('/questions/{questionId}', { questionId }), { signal });

export const fetchBankTags = (signal?: AbortSignal) =>
  request<BankTag[]>('/tags?limit=100', { signal });

export const createBankQuestion = (input: ReturnType<typeof editorToInput>) =>
  request<Question>('/questions', { method: 'POST', body: input });

export const attachQuestionMedia = (questionId: string, mediaId: string, mediaType: MediaType) =>
  request(servicePath('/questions/{questionId}/media', { questionId }), {
    method: 'POST',
    body: { mediaId, mediaType },
  });
