// Question bank: the assessment hub, the question list and editor, groups and tags.
export { OptionRowsEditor, type OptionRowsEditorProps } from './OptionRowsEditor';
