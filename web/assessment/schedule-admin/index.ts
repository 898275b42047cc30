export { ScheduleListTab } from './ScheduleListTab';
export { ScheduleEditorPage } from './ScheduleEditorPage';
