// Unlock rules of a course: course-wide settings, chapter and lecture gates, item rules.
import { z } from 'zod';
import { endpoint } from './endpoint.js';

export const courseUnlockSettings = z.object({
  progressionMode: z.enum(['sequential', 'free']),
  chapterMode: z.enum(['chain', 'independent']),
  itemProgression: z.enum(['sequential', 'free']),
  requireCompletion: z.boolean(),
  completionVideoPct: z.number().int().min(1).max(100),
  documentRule: z.enum(['opened', 'last_page']),
  quizMinScore: z.number().min(0).max(10),
  scorePolicy: z.enum(['best', 'last']),
  onAttemptsExhausted: z.enum(['stay_locked', 'open_next']),
});
export type CourseUnlockSettings = z.infer<typeof courseUnlockSettings>;

export const lectureGate = z.object({
  gateOff: z.boolean(),
  requireCompletion: z.boolean().nullable(),
  itemProgression: z.enum(['sequential', 'free']).nullable(),
  onAttemptsExhausted: z.enum(['stay_locked', 'open_next']).nullable(),
});
export type LectureGate = z.infer<typeof lectureGate>;

export const itemRule = z.object({
  id: z.number().int(),
  itemType: z.enum(['video', 'document', 'quiz']),
  title: z.string(),
  isRequired: z.boolean(),
  isGate: z.boolean(),
  rule: z.object({
    videoPct: z.number().int().min(1).max(100).nullable(),
    documentRule: z.enum(['opened', 'last_page']).nullable(),
    minScore: z.number().min(0).max(10).nullable(),
  }),
});
export type ItemRule = z.infer<typeof itemRule>;

const lectureRules = z.object({
  id: z.string(),
  gate: lectureGate.nullable(),
  items: z.array(itemRule),
});
export type LectureRules = z.infer<typeof lectureRules>;

export const courseUnlockConfig = z.object({
  settings: courseUnlockSettings,
  chapters: z.array(z.object({ id: z.string(), startOpen: z.boolean().nullable() })),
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
  studentsChecked: z.number().int(),
  studentsAffected: z.number().int(),
  newlyOpened: z.number().int(),
  newlyLocked: z.number().int(),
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
    isGate: z.boolean().optional(),
    videoPct: z.number().int().min(1).max(100).nullable(),
    documentRule: z.enum(['opened', 'last_page']).nullable(),
    minScore: z.number().min(0).max(10).nullable(),
  }),
  response: ignored,
});
