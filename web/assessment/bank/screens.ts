import { lazy } from 'react';

// The bank's screens load on first use, in their own chunk: a learner never pays for them.
const bank = () => import('./screensChunk');

export const AssessmentHub = lazy(() => bank().then((m) => ({ default: m.AssessmentHub })));
export const QuestionListPage = lazy(() => bank().then((m) => ({ default: m.QuestionListPage })));
export const QuestionEditorPage = lazy(() =>
  bank().then((m) => ({ default: m.QuestionEditorPage })),
);
export const GroupListPage = lazy(() => bank().then((m) => ({ default: m.GroupListPage })));
export const GroupCreatePage = lazy(() => bank().then((m) => ({ default: m.GroupCreatePage })));
export const GroupDetailPage = lazy(() => bank().then((m) => ({ default: m.GroupDetailPage })));
export const TagsPage = lazy(() => bank().then((m) => ({ default: m.TagsPage })));
