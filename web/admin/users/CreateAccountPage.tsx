import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function CreateAccountPage() {
  return <NotBuiltYetPanel title="Tạo nhanh" />;
}
