import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function ClassDetailPage() {
  return <NotBuiltYetPanel title="Lớp học" />;
}
