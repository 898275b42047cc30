import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function StaffHome() {
  return <NotBuiltYetPanel title="Trang chủ" />;
}
