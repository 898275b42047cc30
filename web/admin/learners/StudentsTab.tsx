import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function StudentsTab() {
  return <NotBuiltYetPanel title="Học viên" />;
}
