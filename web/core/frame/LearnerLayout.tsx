import { Link, useLocation } from 'react-router';
import { Eye, LogOut, Menu } from 'lucide-react';
import { preloadOnIntent } from '../lazyScreen';
import { ProductMark } from '../kit/ProductMark';
import { useSession } from '../session/context';
import { useIsViewingAsStudent } from '../session/hooks';
import { Button } from '../ui/Button';
import { cn } from '../ui/cn';
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from '../ui/DropdownMenu';
import { UpdateSlot } from './UpdateSlot';
import { LayoutContent } from './LayoutContent';
import { isEntryActive, learnerNavigation } from './navigation';
import type { LayoutSlots } from './slots';
import { SpaceSwitcher } from './SpaceSwitcher';
import { UserMenu } from './UserMenu';

// Once the first screen is up, the other tabs of the top bar and the player, which the home's
// course cards open, are fetched while the learner reads.
const LEARNER_IDLE_PRELOAD = [...learnerNavigation.map((entry) => entry.to), '/learn/:courseId'];

function StudentViewBanner() {
  const { exitStudentView, switching } = useSession();
  return (
    <div className="flex items-center justify-center gap-3 bg-warning/15 px-4 py-2 text-sm text-foreground">
      <Eye className="size-4 shrink-0 text-warning" aria-hidden="true" />
      <p className="font-medium">Bạn đang xem như học viên</p>
      <Button
        size="sm"
        variant="outline"
        className="h-7 bg-background"
        loading={switching}
        onClick={() => void exitStudentView()}
      >
        {!switching && <LogOut aria-hidden="true" />}
        Thoát
      </Button>
    </div>
  );
}

export function LearnerLayout({ slots }: { slots: LayoutSlots }) {
  const { pathname } = useLocation();
  const viewingAsStudent = useIsViewingAsStudent();
  const { BackgroundTasks, NotificationBell } = slots;

  return (
    <div className="flex h-svh w-full flex-col overflow-hidden bg-background">
      {BackgroundTasks && <BackgroundTasks />}
      {viewingAsStudent && <StudentViewBanner />}
      <header className="sticky top-0 z-30 shrink-0 border-b bg-background/90 backdrop-blur supports-[backdrop-filter]:bg-background/75">
        <div className="mx-auto flex h-16 w-full max-w-7xl items-center gap-3 px-4 md:gap-8 md:px-6">
          <DropdownMenu>
            <DropdownMenuTrigger asChild>
              <Button
                variant="ghost"
                size="icon-sm"
                className="md:hidden"
                aria-label="Mở menu điều hướng"
              >
                <Menu aria-hidden="true" />
              </Button>
            </DropdownMenuTrigger>
            <DropdownMenuContent align="start" className="w-56">
              {learnerNavigation.map((entry) => {
                const Icon = entry.icon;
                const active = isEntryActive(entry, pathname);
                return (
                  <DropdownMenuItem key={entry.to} asChild>
                    <Link
                      to={entry.to}
                      {...preloadOnIntent(entry.to)}
                      aria-current={active ? 'page' : undefined}
                      className={cn(active && 'font-medium text-primary')}
                    >
                      <Icon aria-hidden="true" className={cn(active && 'text-primary')} />
                      {entry.title}
                    </Link>
                  </DropdownMenuItem>
                );
              })}
            </DropdownMenuContent>
          </DropdownMenu>

          <Link
            to="/"
            {...preloadOnIntent('/')}
            aria-label="Lumora, về trang chủ"
            className="flex items-center gap-2.5 rounded-md outline-none focus-visible:ring-2 focus-visible:ring-ring"
          >
            <span className="flex size-8 items-center justify-center rounded-lg bg-primary text-primary-foreground shadow-sm">
              <ProductMark className="size-5" />
            </span>
            <span className="text-base font-semibold tracking-tight">Lumora</span>
          </Link>

          <nav aria-label="Điều hướng chính" className="hidden h-full md:flex">
            <ul className="flex h-full items-stretch gap-1">
              {learnerNavigation.map((entry) => {
                const active = isEntryActive(entry, pathname);
                return (
                  <li key={entry.to} className="flex">
                    <Link
                      to={entry.to}
                      {...preloadOnIntent(entry.to)}
                      aria-current={active ? 'page' : undefined}
                      className={cn(
                        'relative flex items-center px-3 text-sm font-medium outline-none transition-colors focus-visible:text-foreground',
                        "after:absolute after:inset-x-3 after:bottom-0 after:h-0.5 after:rounded-full after:content-['']",
                        active
                          ? 'text-foreground after:bg-primary'
                          : 'text-muted-foreground hover:text-foreground',
                      )}
                    >
                      {entry.title}
                    </Link>
                  </li>
                );
              })}
            </ul>
          </nav>

          <div className="ml-auto flex items-center gap-1.5">
            <UpdateSlot />
            {NotificationBell && <NotificationBell />}
            <SpaceSwitcher hideWhenAlone />
            <UserMenu />
          </div>
        </div>
      </header>
      <main className="min-h-0 flex-1 overflow-y-auto">
        <LayoutContent idlePreload={LEARNER_IDLE_PRELOAD} />
      </main>
    </div>
  );
}
