// Staff statistics and the report builder; their own chunk. The report pieces are also embedded
// by the results of an exam schedule, with the family fixed and the schedule as scope.
export { AnalyticsPage } from './AnalyticsPage';
export { ReportsPage } from './ReportsPage';
export { ReportForm, type ReportFormProps } from './report/ReportForm';
export { ReportResultTable, type ReportResultTableProps } from './report/ResultTable';
export { SavedConfigs, type SavedConfigsProps } from './report/SavedConfigs';
export { useReportRun, type ReportRun } from './report/useReportRun';
export {
  INITIAL_REPORT_FORM,
  reportFilters,
  switchFamily,
  type ReportFormState,
  type ReportTarget,
} from './rules';
