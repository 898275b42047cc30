// The settings form as the user edits it: selects hold their option value, the two numbers
// hold their text, so a half-typed value stays on screen until it is checked.
import type { CourseUnlockSettings } from '../../core/contract/unlock';

export interface SettingsDraft {
  progressionMode: CourseUnlockSettings['progressionMode'];
  chapterMode: CourseUnlockSettings['chapterMode'];
  itemProgression: CourseUnlockSettings['itemProgression'];
  requireCompletion: 'true' | 'false';
  completionVideoPct: string;
  documentRule: CourseUnlockSettings['documentRule'];
  quizMinScore: string;
  scorePolicy: CourseUnlockSettings['scorePolicy'];
  onAttemptsExhausted: CourseUnlockSettings['onAttemptsExhausted'];
}

export const toDraft = (settings: CourseUnlockSettings): SettingsDraft => ({
  ...settings,
  requireCompletion: settings.requireCompletion ? 'true' : 'false',
  completionVideoPct: String(settings.completionVideoPct),
  quizMinScore: String(settings.quizMinScore),
});

export interface DraftProblems {
  completionVideoPct?: string;
  quizMinScore?: string;
}

const numberOf = (text: string): number | null => {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : null;
};

export function draftProblems(draft: SettingsDraft): DraftProblems {
  const problems: DraftProblems = {};
  const pct = numberOf(draft.completionVideoPct);
  if (pct === null || !Number.isInteger(pct) || pct < 1 || pct > 100) {
    problems.completionVideoPct = 'Từ 1 đến 100';
  }
  const score = numberOf(draft.quizMinScore);
  if (score === null || score < 0 || score > 10) problems.quizMinScore = 'Từ 0 đến 10';
  return problems;
}

/** The settings a valid draft stands for; null while a field has a problem. */
export function fromDraft(draft: SettingsDraft): CourseUnlockSettings | null {
  if (Object.keys(draftProblems(draft)).length > 0) return null;
  return {
    ...draft,
    requireCompletion: draft.requireCompletion === 'true',
    completionVideoPct: Number(draft.completionVideoPct.trim()),
    quizMinScore: Number(draft.quizMinScore.trim()),
  };
}

/** Whether the draft still says what the loaded settings say ("8" and "8.0" alike). */
export function draftMatches(draft: SettingsDraft, settings: CourseUnlockSettings): boolean {
  const base = toDraft(settings);
  return (Object.keys(base) as (keyof SettingsDraft)[]).every((key) => {
    if (key === 'completionVideoPct' || key === 'quizMinScore') {
      return numberOf(draft[key]) === settings[key];
    }
    return draft[key] === base[key];
  });
}
