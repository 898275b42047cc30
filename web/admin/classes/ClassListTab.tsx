import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function ClassListTab() {
  return <NotBuiltYetPanel title="Lớp học" />;
}
