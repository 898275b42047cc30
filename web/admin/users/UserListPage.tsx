import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function UserListPage() {
  return <NotBuiltYetPanel title="Người dùng" />;
}
