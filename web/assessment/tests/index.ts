// The test editor: the tests tab of the assessment hub, creation and the editor.
export { TestsList } from './TestsList';
export { TestsPage } from './TestsPage';
export { CreateTestPage } from './CreateTestPage';
export { TestEditorPage } from './TestEditorPage';
