// Everything the bank's routes render, loaded together as one chunk.
export { AssessmentHub } from './AssessmentHub';
export { QuestionListPage } from './QuestionListPage';
export { QuestionEditorPage } from './QuestionEditorPage';
export { GroupListPage } from './GroupListPage';
export { GroupCreatePage, GroupDetailPage } from './GroupPages';
export { TagsPage } from './TagsPage';
