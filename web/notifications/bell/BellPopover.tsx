import type { RefObject } from 'react';
import { Popover, PopoverAnchor, PopoverContent } from '../../core/ui/Popover';
import { notificationKeys } from '../keys';
import { LatestNotifications } from '../widget/LatestNotifications';

export default function BellPopover({
  open,
  onOpenChange,
  anchor,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  anchor: RefObject<HTMLButtonElement | null>;
}) {
  return (
    <Popover open={open} onOpenChange={onOpenChange}>
      <PopoverAnchor virtualRef={anchor as RefObject<HTMLButtonElement>} />
      <PopoverContent
        align="end"
        className="w-80 p-3"
        aria-label="Thông báo mới"
        onInteractOutside={(event) => {
          // The bell toggles by itself; closing here too would reopen it at once.
          if (anchor.current?.contains(event.target as Node)) event.preventDefault();
        }}
      >
        {open && (
          <LatestNotifications
            queryKey={notificationKeys.bellPreview}
            limit={3}
            onNavigate={() => onOpenChange(false)}
          />
        )}
      </PopoverContent>
    </Popover>
  );
}
