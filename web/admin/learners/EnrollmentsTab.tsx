import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function EnrollmentsTab() {
  return <NotBuiltYetPanel title="Ghi danh" />;
}
