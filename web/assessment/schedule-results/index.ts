export { ScheduleResultsPage } from './ScheduleResultsPage';
export { AttemptReviewPage } from './AttemptReviewPage';
