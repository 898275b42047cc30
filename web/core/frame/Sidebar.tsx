import { useId } from 'react';
import { Link, useLocation } from 'react-router';
import { preloadOnIntent } from '../lazyScreen';
import { ProductMark } from '../kit/ProductMark';
import { Avatar } from '../ui/Avatar';
import { cn } from '../ui/cn';
import { Tooltip, TooltipContent, TooltipTrigger } from '../ui/Tooltip';
import { isEntryActive, type NavEntry } from './navigation';
import { useDisplayedUser } from './UserMenu';

interface SidebarContentProps {
  navigation: readonly NavEntry[];
  collapsed: boolean;
  /** Called after an entry was chosen (the narrow-window sheet closes itself). */
  onNavigate?: () => void;
}

export function SidebarContent({ navigation, collapsed, onNavigate }: SidebarContentProps) {
  const { pathname } = useLocation();
  const user = useDisplayedUser();
  const headingId = useId();

  return (
    <div className="flex h-full min-h-0 flex-col text-sidebar-foreground">
      <div className={cn('flex h-14 shrink-0 items-center', collapsed ? 'justify-center' : 'px-3')}>
        <Link
          to="/"
          onClick={onNavigate}
          aria-label={collapsed ? 'Lumora, về trang chủ' : undefined}
          className="flex min-w-0 items-center gap-2.5 rounded-md outline-none focus-visible:ring-2 focus-visible:ring-sidebar-ring"
        >
          <span className="flex size-8 shrink-0 items-center justify-center rounded-lg bg-sidebar-primary text-sidebar-primary-foreground shadow-sm">
            <ProductMark className="size-5" />
          </span>
          {!collapsed && (
            <span className="grid min-w-0 leading-tight">
              <span className="truncate text-[0.9375rem] font-semibold tracking-tight">Lumora</span>
              <span className="truncate text-[0.6875rem] font-medium tracking-wider text-muted-foreground uppercase">
                {user.role}
              </span>
            </span>
          )}
        </Link>
      </div>

      <nav
        aria-labelledby={headingId}
        className={cn('min-h-0 flex-1 overflow-y-auto py-2', collapsed ? 'px-1.5' : 'px-2')}
      >
        <h2
          id={headingId}
          className={cn(
            'mb-1 px-2 text-xs font-medium text-muted-foreground',
            collapsed && 'sr-only',
          )}
        >
          Điều hướng
        </h2>
        <ul className="flex flex-col gap-0.5">
          {navigation.map((entry) => (
            <li key={entry.to}>
              <SidebarLink
                entry={entry}
                active={isEntryActive(entry, pathname)}
                collapsed={collapsed}
                onNavigate={onNavigate}
              />
            </li>
          ))}
        </ul>
      </nav>

      <div className={cn('shrink-0 border-t border-sidebar-border', collapsed ? 'p-1.5' : 'p-2')}>
        <Link
          to="/account"
          {...preloadOnIntent('/account')}
          onClick={onNavigate}
          aria-label={collapsed ? `${user.name}, ${user.role}` : undefined}
          className={cn(
            'flex items-center gap-2.5 rounded-md p-1.5 outline-none hover:bg-sidebar-accent focus-visible:ring-2 focus-visible:ring-sidebar-ring',
            collapsed && 'justify-center p-1',
          )}
        >
          <Avatar
            name={user.name}
            src={user.avatarUrl}
            fallbackClassName="bg-sidebar-primary/15 text-sidebar-primary"
          />
          {!collapsed && (
            <span className="grid min-w-0 text-sm leading-tight">
              <span className="truncate font-medium">{user.name}</span>
              <span className="truncate text-xs text-muted-foreground">{user.role}</span>
            </span>
          )}
        </Link>
      </div>
    </div>
  );
}

function SidebarLink({
  entry,
  active,
  collapsed,
  onNavigate,
}: {
  entry: NavEntry;
  active: boolean;
  collapsed: boolean;
  onNavigate: (() => void) | undefined;
}) {
  const Icon = entry.icon;
  const link = (
    <Link
      to={entry.to}
      {...preloadOnIntent(entry.to)}
      onClick={onNavigate}
      aria-current={active ? 'page' : undefined}
      className={cn(
        'flex h-9 items-center gap-2.5 rounded-md px-2.5 text-sm font-medium outline-none transition-colors focus-visible:ring-2 focus-visible:ring-sidebar-ring',
        active
          ? 'bg-sidebar-accent text-sidebar-accent-foreground'
          : 'text-sidebar-foreground/75 hover:bg-sidebar-accent/70 hover:text-sidebar-accent-foreground',
        collapsed && 'justify-center px-0',
      )}
    >
      <Icon
        aria-hidden="true"
        className={cn('size-4 shrink-0', active && 'text-sidebar-primary')}
      />
      <span className={cn('truncate', collapsed && 'sr-only')}>{entry.title}</span>
    </Link>
  );
  if (!collapsed) return link;
  return (
    <Tooltip>
      <TooltipTrigger asChild>{link}</TooltipTrigger>
      <TooltipContent side="right">{entry.title}</TooltipContent>
    </Tooltip>
  );
}
