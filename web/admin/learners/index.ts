export { LearnersHub } from './LearnersHub';
export { StudentsTab } from './StudentsTab';
export { EnrollmentsTab } from './EnrollmentsTab';
export { StudentDetailPage } from './StudentDetailPage';
