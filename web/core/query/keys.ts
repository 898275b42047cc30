// The one place query keys are built. Keys are hierarchical arrays so that refreshing a
// prefix (e.g. every list of a family) reaches everything below it. Keys hold names, ids and
// plain filter values only; never a token or password (see secrets.ts).

export type ListParams = Readonly<Record<string, string | number | boolean | null | undefined>>;

export interface KeyFamily<N extends string> {
  all: readonly [N];
  lists(): readonly [N, 'list'];
  list(params?: ListParams): readonly [N, 'list', ListParams];
  details(): readonly [N, 'detail'];
  detail(id: string): readonly [N, 'detail', string];
  /** A child collection of one record, e.g. the lectures of a course. */
  child<C extends string>(
    id: string,
    child: C,
    params?: ListParams,
  ): readonly [N, 'detail', string, C, ListParams];
}

export function keyFamily<const N extends string>(name: N): KeyFamily<N> {
  return {
    all: [name],
    lists: () => [name, 'list'],
    list: (params = {}) => [name, 'list', params],
    details: () => [name, 'detail'],
    detail: (id) => [name, 'detail', id],
    child: (id, child, params = {}) => [name, 'detail', id, child, params],
  };
}

export const queryKeys = {
  me: ['me'] as const,
  /** The learner side: grants, catalog, curricula and lectures. */
  learning: {
    all: ['learning'] as const,
    grantedCourses: ['learning', 'granted-courses'] as const,
    grantedChapters: ['learning', 'granted-chapters'] as const,
    grantedLectures: ['learning', 'granted-lectures'] as const,
    progress: ['learning', 'progress'] as const,
    catalog: ['learning', 'catalog', 'all'] as const,
    catalogTags: ['learning', 'catalog', 'tags'] as const,
    catalogCourse: (courseId: string) => ['learning', 'catalog', 'course', courseId] as const,
    catalogLecture: (courseId: string, lectureId: string) =>
      ['learning', 'catalog', 'lecture', courseId, lectureId] as const,
    curriculum: (courseId: string) => ['learning', 'curriculum', courseId] as const,
    lectures: ['learning', 'lecture'] as const,
    lecture: (courseId: string, lectureId: string) =>
      ['learning', 'lecture', courseId, lectureId] as const,
  },
  /** Exam schedules and attempts; a submit refreshes everything under `exams`. */
  exams: {
    all: ['exams'] as const,
    mySchedules: ['exams', 'my-schedules'] as const,
    myAttempts: ['exams', 'my-attempt'] as const,
    myAttempt: (scheduleId: string) => ['exams', 'my-attempt', scheduleId] as const,
    schedule: (scheduleId: string) => ['exams', 'schedule', scheduleId] as const,
    attemptResult: (attemptId: string) => ['exams', 'attempt-result', attemptId] as const,
  },
  /** The media library; every change there refreshes everything under `media`. */
  media: {
    all: ['media'] as const,
    capabilities: ['media', 'capabilities'] as const,
    library: (filters: ListParams, page: number, limit: number) =>
      ['media', 'library', filters, page, limit] as const,
    summary: (filters: ListParams) => ['media', 'library', 'summary', filters] as const,
    picker: (type: string, search: string) => ['media', 'library-picker', type, search] as const,
    status: (id: string) => ['media', 'status', id] as const,
    references: (id: string) => ['media', 'references', id] as const,
    playback: (id: string, player: string) => ['media', 'playback', id, player] as const,
    fileUrl: (id: string) => ['media', 'file-url', id] as const,
  },
  /** Tests as staff assemble them: lists, details, fixed questions and parts. */
  tests: {
    ...keyFamily('tests'),
    questions: (testId: string) => ['tests', 'detail', testId, 'questions'] as const,
    parts: (testId: string) => ['tests', 'detail', testId, 'parts'] as const,
    /** The bank as the test editor's picker reads it; refreshed with every question list. */
    pickerBank: (testId: string) => ['questions', 'tests-picker', testId] as const,
    pickerTags: ['question-tags', 'tests-picker'] as const,
    /** One bank question, as the question editor caches it. */
    bankQuestion: (questionId: string) => ['questions', 'detail', questionId] as const,
  },
} as const;
