import { keyFamily } from '../../core/query/keys';

// The bank's query keys. Everything about questions sits under `questions`, so one refresh of
// that prefix reaches the bank list, every detail and the test editor's pickers.
export const bankKeys = {
  questions: {
    all: ['questions'] as const,
    /** The bank list with the service-side filters ("all" for none). */
    bank: (type: string, status: string) => ['questions', 'bank', type, status] as const,
    /** The whole bank, unfiltered (group pages and pickers). */
    everything: ['questions', 'bank', 'all', 'all'] as const,
    detail: (id: string) => ['questions', 'detail', id] as const,
  },
  groups: {
    ...keyFamily('question-groups'),
    members: (id: string) => ['question-groups', 'detail', id, 'members'] as const,
  },
  tags: {
    all: ['tags'] as const,
    list: (search: string) => ['tags', search] as const,
  },
} as const;
