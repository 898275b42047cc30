export { ClassListTab } from './ClassListTab';
export { ClassDetailPage } from './ClassDetailPage';
