import { useMemo } from 'react';
import { PanelLeft } from 'lucide-react';
import { useSession } from '../session/context';
import { useSpace } from '../session/hooks';
import { Button } from '../ui/Button';
import { Separator } from '../ui/Separator';
import { Sheet, SheetContent, SheetDescription, SheetTitle } from '../ui/Sheet';
import { UpdateSlot } from './UpdateSlot';
import { Breadcrumbs } from './Breadcrumbs';
import { LayoutContent } from './LayoutContent';
import { navigationFor } from './navigation';
import { SidebarContent } from './Sidebar';
import type { LayoutSlots } from './slots';
import { SpaceSwitcher } from './SpaceSwitcher';
import { UserMenu } from './UserMenu';
import { useSidebarState } from './useSidebarState';

const EXPANDED_WIDTH = '15.5rem';
const COLLAPSED_WIDTH = '3rem';

export function StaffLayout({ slots }: { slots: LayoutSlots }) {
  const { session } = useSession();
  const space = useSpace();
  const navigation = navigationFor(session?.user ?? null, space);
  const idlePreload = useMemo(() => navigation.map((entry) => entry.to), [navigation]);
  const sidebar = useSidebarState();
  const { BackgroundTasks, NotificationBell } = slots;

  return (
    <div className="flex h-svh w-full overflow-hidden bg-background">
      {BackgroundTasks && <BackgroundTasks />}
      {sidebar.narrow ? (
        <Sheet open={sidebar.sheetOpen} onOpenChange={sidebar.setSheetOpen}>
          <SheetContent
            side="left"
            showCloseButton={false}
            className="w-[18rem] gap-0 border-sidebar-border bg-sidebar p-0 sm:max-w-[18rem]"
          >
            <SheetTitle className="sr-only">Điều hướng</SheetTitle>
            <SheetDescription className="sr-only">Các mục của không gian hiện tại</SheetDescription>
            <SidebarContent
              navigation={navigation}
              collapsed={false}
              onNavigate={() => sidebar.setSheetOpen(false)}
            />
          </SheetContent>
        </Sheet>
      ) : (
        <aside
          data-state={sidebar.expanded ? 'expanded' : 'collapsed'}
          style={{ width: sidebar.expanded ? EXPANDED_WIDTH : COLLAPSED_WIDTH }}
          className="flex shrink-0 flex-col overflow-hidden border-r border-sidebar-border bg-sidebar transition-[width] duration-200 ease-out"
        >
          <SidebarContent navigation={navigation} collapsed={!sidebar.expanded} />
        </aside>
      )}

      <div className="flex min-w-0 flex-1 flex-col">
        <header className="sticky top-0 z-30 flex h-14 shrink-0 items-center gap-2 border-b bg-background/90 px-3 backdrop-blur supports-[backdrop-filter]:bg-background/75 md:px-4">
          <Button
            variant="ghost"
            size="icon-sm"
            onClick={sidebar.toggle}
            aria-label="Ẩn/hiện thanh bên"
            aria-keyshortcuts="Control+B Meta+B"
            aria-expanded={sidebar.narrow ? sidebar.sheetOpen : sidebar.expanded}
          >
            <PanelLeft aria-hidden="true" />
          </Button>
          <Separator orientation="vertical" className="mr-1 data-[orientation=vertical]:h-5" />
          <Breadcrumbs navigation={navigation} />
          <div className="ml-auto flex shrink-0 items-center gap-1.5">
            <UpdateSlot />
            {NotificationBell && <NotificationBell />}
            <SpaceSwitcher />
            <UserMenu />
          </div>
        </header>
        <main className="min-h-0 flex-1 overflow-y-auto">
          <LayoutContent idlePreload={idlePreload} />
        </main>
      </div>
    </div>
  );
}
