import type { RouteObject } from 'react-router';
import { QuestionEditorPage } from './screens';

/** The bank's own pages outside the assessment hub (each a lazy screen). */
export const bankRoutes: RouteObject[] = [
  { path: 'admin/questions/new', element: <QuestionEditorPage /> },
  { path: 'admin/questions/:id', element: <QuestionEditorPage /> },
];
