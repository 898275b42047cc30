import { NotBuiltYetPanel } from '../../core/frame';

// Placeholder until the area lands.
export function SettingsPage() {
  return <NotBuiltYetPanel title="Cài đặt" />;
}
