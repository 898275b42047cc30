import { useState } from 'react';
import { CircleArrowDown } from 'lucide-react';
import { ConfirmDialog } from '../kit/ConfirmDialog';
import { Button } from '../ui/Button';
import { Tooltip, TooltipContent, TooltipTrigger } from '../ui/Tooltip';
import { installUpdate, useAvailableUpdate } from './updates';

/** Header button shown while an update waits; it asks before installing and restarting. */
export function UpdateIndicator() {
  const update = useAvailableUpdate();
  const [confirming, setConfirming] = useState(false);
  if (!update) return null;
  const label = `Đã có bản cập nhật ${update.version}`;
  return (
    <>
      <Tooltip>
        <TooltipTrigger asChild>
          <Button
            variant="ghost"
            size="icon"
            className="relative text-primary"
            aria-label={label}
            onClick={() => setConfirming(true)}
          >
            <CircleArrowDown className="size-5" aria-hidden="true" />
            <span
              aria-hidden="true"
              className="absolute top-1.5 right-1.5 size-2 rounded-full bg-destructive ring-2 ring-background"
            />
          </Button>
        </TooltipTrigger>
        <TooltipContent>{label}</TooltipContent>
      </Tooltip>
      <ConfirmDialog
        open={confirming}
        onOpenChange={setConfirming}
        title={`Cập nhật lên phiên bản ${update.version}`}
        description="Ứng dụng sẽ tải bản cập nhật và khởi động lại để hoàn tất."
        confirmLabel="Cài đặt và khởi động lại"
        destructive={false}
        onConfirm={() => installUpdate(update)}
      />
    </>
  );
}
