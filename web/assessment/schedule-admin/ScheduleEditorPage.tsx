import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function ScheduleEditorPage() {
  return <NotBuiltYetPanel title="Lịch thi" />;
}
