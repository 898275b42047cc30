// What a question is, how a learner's answer is held and shown, and how scores read.
export * from './types';
// The question editor's rows, checks and conversions are staff code: their values come from
// './editor', so the learner's screens, which import this file, do not carry them.
export type * from './options';
export type * from './validation';
export type * from './input';
export * from './answers';
export * from './format';
export { ToneBadge } from './ToneBadge';
export { AnswerView, type AnswerViewProps } from './AnswerView';
export { AnswerArea, type AnswerAreaProps } from './AnswerArea';
export { QuestionMediaList } from './QuestionMediaList';
