import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function OrgPage() {
  return <NotBuiltYetPanel title="Quản lý tổ chức" />;
}
