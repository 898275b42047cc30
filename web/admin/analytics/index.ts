// Staff statistics and the report builder; their own chunk.
export { AnalyticsPage } from './AnalyticsPage';
export { ReportsPage } from './ReportsPage';
