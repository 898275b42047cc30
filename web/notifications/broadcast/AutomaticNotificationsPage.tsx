import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function AutomaticNotificationsPage() {
  return <NotBuiltYetPanel title="Thông báo tự động" />;
}
