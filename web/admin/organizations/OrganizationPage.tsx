import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function OrganizationPage() {
  return <NotBuiltYetPanel title="Tổ chức" />;
}
