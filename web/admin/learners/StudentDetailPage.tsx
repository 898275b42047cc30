import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function StudentDetailPage() {
  return <NotBuiltYetPanel title="Học viên" />;
}
