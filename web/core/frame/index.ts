export {
  GuestOnly,
  RequireAuth,
  RequireRole,
  RequireOrgContext,
  RequirePlatformAdmin,
  FullWindowSpinner,
} from './guards';
export { AppLayout } from './AppLayout';
export type { LayoutSlots } from './slots';
export { useBreadcrumbLabel } from './BreadcrumbLabels';
export { buildBreadcrumbs, breadcrumbWords, type Crumb } from './breadcrumbs';
export {
  navigationFor,
  isEntryActive,
  pathHasPrefix,
  roleLabel,
  accountEntry,
  learnerNavigation,
  platformNavigation,
  teacherNavigation,
  orgAdminNavigation,
  type NavEntry,
} from './navigation';
export { SpaceSwitcher } from './SpaceSwitcher';
export { UserMenu } from './UserMenu';
export { RouteErrorBoundary } from './RouteErrorBoundary';
export { NotBuiltYetPanel, ProgressPlaceholder, RedeemPlaceholder } from './placeholders';
export { SIDEBAR_COOKIE } from './useSidebarState';
