import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function OrganizationListPage() {
  return <NotBuiltYetPanel title="Tổ chức" />;
}
