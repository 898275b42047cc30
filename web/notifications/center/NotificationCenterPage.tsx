import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function NotificationCenterPage() {
  return <NotBuiltYetPanel title="Thông báo" />;
}
