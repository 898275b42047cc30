import type { ReactNode } from 'react';
import { Button, Tooltip, TooltipContent, TooltipTrigger } from '../../core/ui';

/** An icon button in a table row, named by its label (also shown on hover). */
export function RowAction({
  label,
  children,
  ...props
}: {
  label: string;
  children: ReactNode;
  onClick: () => void;
  loading?: boolean;
  disabled?: boolean;
}) {
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <Button type="button" variant="ghost" size="icon-sm" aria-label={label} {...props}>
          {children}
        </Button>
      </TooltipTrigger>
      <TooltipContent>{label}</TooltipContent>
    </Tooltip>
  );
}
