import { Outlet } from 'react-router';

// Placeholder until the area lands.
export function LearnersHub() {
  return <Outlet />;
}
