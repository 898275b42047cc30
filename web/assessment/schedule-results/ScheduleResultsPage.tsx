import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function ScheduleResultsPage() {
  return <NotBuiltYetPanel title="Kết quả thi" />;
}
