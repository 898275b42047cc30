import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function ScheduleListTab() {
  return <NotBuiltYetPanel title="Thi tập trung" />;
}
