import { Fragment } from 'react';
import { Link, useLocation } from 'react-router';
import { ChevronRight } from 'lucide-react';
import { cn } from '../ui/cn';
import { useBreadcrumbLabels } from './BreadcrumbLabels';
import { buildBreadcrumbs } from './breadcrumbs';
import type { NavEntry } from './navigation';

const linkClass = 'truncate transition-colors hover:text-foreground';

export function Breadcrumbs({ navigation }: { navigation: readonly NavEntry[] }) {
  const { pathname } = useLocation();
  const labels = useBreadcrumbLabels();
  const crumbs = buildBreadcrumbs(pathname, navigation, (segment) => labels.get(segment));
  if (crumbs.length === 0) return null;
  return (
    <nav aria-label="Đường dẫn" className="min-w-0">
      <ol className="flex min-w-0 items-center gap-1.5 text-sm text-muted-foreground">
        <li className="hidden items-center gap-1.5 md:flex">
          <Link to="/" className={linkClass}>
            Lumora
          </Link>
        </li>
        {crumbs.map((crumb, index) => {
          const last = index === crumbs.length - 1;
          return (
            <Fragment key={crumb.to}>
              <li
                aria-hidden="true"
                className={cn('items-center', index === 0 ? 'hidden md:flex' : 'flex')}
              >
                <ChevronRight className="size-3.5" />
              </li>
              <li className={cn('flex min-w-0 items-center', last && 'shrink')}>
                {last ? (
                  <span
                    aria-current="page"
                    title={crumb.label}
                    className="max-w-[18rem] truncate font-medium text-foreground"
                  >
                    {crumb.label}
                  </span>
                ) : (
                  <Link to={crumb.to} className={cn(linkClass, 'max-w-[12rem]')}>
                    {crumb.label}
                  </Link>
                )}
              </li>
            </Fragment>
          );
        })}
      </ol>
    </nav>
  );
}
