// The learner's exams: the list, the exam itself and its result. One chunk, so starting an
// exam from the list or opening a result never waits for another download.
export { ExamListPage } from '../../assessment/schedules/ExamListPage';
export { TakeScreen } from '../../assessment/take/TakeScreen';
export { ResultScreen } from '../../assessment/results/ResultScreen';
