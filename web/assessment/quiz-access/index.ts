export { QuizAccessPanel, type QuizAccessPanelProps } from './QuizAccessPanel';
export { quizAccessByScheduleKey, quizAccessKey, type QuizAccess } from './quizAccess';
