// Unlock rules of a course: course-wide settings, chapter and lecture gates, item rules.
import { z } from 'zod/mini';
import { endpoint } from './endpoint.js';

export const courseUnlockSettings = z.object({
  progressionMode: z.enum(['sequential', 'free']),
  chapterMode: z.enum(['chain', 'independent']),
  itemProgression: z.enum(['sequential', 'free']),
  requireCompletion: z.boolean(),
  completionVideoPct: z.int().check(z.minimum(1), z.maximum(100)),
  documentRule: z.enum(['opened', 'last_page']),
  quizMinScore: z.number().check(z.minimum(0), z.maximum(10)),
  scorePolicy: z.enum(['best', 'last']),
  onAttemptsExhausted: z.enum(['stay_locked', 'open_next']),
});
export type CourseUnlockSettings = z.infer<typeof courseUnlockSettings>;

export const lectureGate = z.object({
  gateOff: z.boolean(),
  requireCompletion: z.nullable(z.boolean()),
  itemProgression: z.nullable(z.enum(['sequential', 'free'])),
  onAttemptsExhausted: z.nullable(z.enum(['stay_locked', 'open_next'])),
});
export type LectureGate = z.infer<typeof lectureGate>;

export const itemRule = z.object({
  id: z.int(),
  itemType: z.enum(['video', 'document', 'quiz']),
  title: z.string(),
  isRequired: z.boolean(),
  isGate: z.boolean(),
  rule: z.object({
    videoPct: z.nullable(z.int().check(z.minimum(1), z.maximum(100))),
    documentRule: z.nullable(z.enum(['opened', 'last_page'])),
    minScore: z.nullable(z.number().check(z.minimum(0), z.maximum(10))),
  }),
});
export type ItemRule = z.infer<typeof itemRule>;

const lectureRules = z.object({
  id: z.string(),
  gate: z.nullable(lectureGate),
  items: z.array(itemRule),
});
export type LectureRules = z.infer<typeof lectureRules>;

export const courseUnlockConfig = z.object({
  settings: courseUnlockSettings,
  chapters: z.array(z.object({ id: z.string(), startOpen: z.nullable(z.boolean()) })),
  /** In course order across all chapters; the last entry is the course's last lecture. */
  lectures: z.array(lectureRules),
});
export type CourseUnlockConfig = z.infer<typeof courseUnlockConfig>;

export const lectureUnlockRules = z.object({
  lecture: lectureRules,
  settings: courseUnlockSettings,
  last: z.boolean(),
});
export type LectureUnlockRules = z.infer<typeof lectureUnlockRules>;

export const unlockImpactPreview = z.object({
  studentsChecked: z.int(),
  studentsAffected: z.int(),
  newlyOpened: z.int(),
  newlyLocked: z.int(),
});
export type UnlockImpactPreview = z.infer<typeof unlockImpactPreview>;

const ignored = z.unknown();

export const readCourseUnlock = endpoint({
  method: 'GET',
  path: '/courses/{id}/unlock-settings',
  response: courseUnlockConfig,
});

export const previewCourseUnlock = endpoint({
  method: 'POST',
  path: '/courses/{id}/unlock-settings/preview',
  body: courseUnlockSettings,
  response: unlockImpactPreview,
});

export const saveCourseUnlock = endpoint({
  method: 'PUT',
  path: '/courses/{id}/unlock-settings',
  body: courseUnlockSettings,
  response: courseUnlockSettings,
});

export const setChapterGate = endpoint({
  method: 'PUT',
  path: '/chapters/{id}/gate',
  body: z.object({ startOpen: z.boolean() }),
  response: ignored,
});

export const resetChapterGate = endpoint({
  method: 'DELETE',
  path: '/chapters/{id}/gate',
  response: ignored,
});

export const setLectureGate = endpoint({
  method: 'PUT',
  path: '/lectures/{id}/gate',
  body: lectureGate,
  response: ignored,
});

export const resetLectureGate = endpoint({
  method: 'DELETE',
  path: '/lectures/{id}/gate',
  response: ignored,
});

export const readLectureUnlock = endpoint({
  method: 'GET',
  path: '/lectures/{id}/unlock-rules',
  response: lectureUnlockRules,
});

export const setItemRule = endpoint({
  method: 'PUT',
  path: '/lecture-items/{id}/rules',
  body: z.object({
    isRequired: z.boolean(),
    isGate: z.optional(z.boolean()),
    videoPct: z.nullable(z.int().check(z.minimum(1), z.maximum(100))),
    documentRule: z.nullable(z.enum(['opened', 'last_page'])),
    minScore: z.nullable(z.number().check(z.minimum(0), z.maximum(10))),
  }),
  response: ignored,
});
