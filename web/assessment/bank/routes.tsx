import type { RouteObject } from 'react-router';
import {
  GroupCreatePage,
  GroupDetailPage,
  GroupListPage,
  QuestionEditorPage,
  TagsPage,
} from './screens';

/** The bank's own pages outside the assessment hub (each a lazy screen). */
export const bankRoutes: RouteObject[] = [
  { path: 'admin/questions/new', element: <QuestionEditorPage /> },
  { path: 'admin/questions/:id', element: <QuestionEditorPage /> },
  { path: 'admin/question-groups', element: <GroupListPage /> },
  { path: 'admin/question-groups/new', element: <GroupCreatePage /> },
  { path: 'admin/question-groups/:id', element: <GroupDetailPage /> },
  { path: 'admin/tags', element: <TagsPage /> },
];
