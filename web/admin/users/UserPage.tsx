import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function UserPage() {
  return <NotBuiltYetPanel title="Người dùng" />;
}
