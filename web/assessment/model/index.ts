// What a question is, how a learner's answer is held and shown, and how scores read.
export * from './types';
export * from './options';
export * from './validation';
export * from './input';
export * from './answers';
export * from './format';
export { ToneBadge } from './ToneBadge';
export { AnswerView, type AnswerViewProps } from './AnswerView';
export { AnswerArea, type AnswerAreaProps } from './AnswerArea';
export { QuestionMediaList } from './QuestionMediaList';
