import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function BroadcastPage() {
  return <NotBuiltYetPanel title="Gửi thông báo" />;
}
