import { useEffect, useRef, useState } from 'react';
import { RotateCw } from 'lucide-react';
import { cn } from '../ui/cn';
import { Button } from '../ui/Button';
import { Tooltip, TooltipContent, TooltipTrigger } from '../ui/Tooltip';

/** The icon keeps turning at least this long, so a fast reload is still visibly acknowledged. */
export const RELOAD_MIN_SPIN_MS = 600;

export interface ReloadButtonProps {
  onReload: () => unknown;
  /** The caller's own loading state (a query refetching, say). */
  loading?: boolean;
  label?: string;
  className?: string;
}

export function ReloadButton({
  onReload,
  loading = false,
  label = 'Tải lại',
  className,
}: ReloadButtonProps) {
  const [spinning, setSpinning] = useState(false);
  // A ref, not the state, guards re-entry: two clicks can land before React re-renders.
  const busy = useRef(false);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const handleClick = () => {
    if (busy.current || loading) return;
    busy.current = true;
    setSpinning(true);
    let outcome: Promise<unknown>;
    try {
      outcome = Promise.resolve(onReload());
    } catch (error) {
      outcome = Promise.reject(error);
    }
    const minimum = new Promise((resolve) => window.setTimeout(resolve, RELOAD_MIN_SPIN_MS));
    void Promise.allSettled([outcome, minimum]).then(() => {
      busy.current = false;
      if (mounted.current) setSpinning(false);
    });
  };

  const active = spinning || loading;
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <Button
          variant="outline"
          size="icon"
          aria-label={label}
          disabled={active}
          onClick={handleClick}
          className={className}
        >
          <RotateCw className={cn(active && 'animate-spin')} aria-hidden="true" />
        </Button>
      </TooltipTrigger>
      <TooltipContent>{label}</TooltipContent>
    </Tooltip>
  );
}
