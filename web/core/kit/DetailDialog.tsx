import type { ReactNode } from 'react';
import { cn } from '../ui/cn';
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from '../ui/Dialog';

export interface DetailField {
  label: ReactNode;
  value: ReactNode;
  /** Spans both columns (long texts). */
  wide?: boolean;
}

export interface DetailDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  badge?: ReactNode;
  description?: ReactNode;
  preview?: ReactNode;
  /** Previous/next controls, shown beside the title. */
  navigation?: ReactNode;
  fields?: DetailField[];
  children?: ReactNode;
  actions?: ReactNode;
  className?: string;
}

function isBlank(value: ReactNode): boolean {
  return value == null || (typeof value === 'string' && value.trim() === '');
}

export function DetailDialog({
  open,
  onOpenChange,
  title,
  badge,
  description,
  preview,
  navigation,
  fields = [],
  children,
  actions,
  className,
}: DetailDialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent
        className={cn('sm:max-w-2xl', className)}
        {...(description ? {} : { 'aria-describedby': undefined })}
      >
        <DialogHeader>
          <div className="flex flex-wrap items-center gap-2 pr-8">
            <DialogTitle>{title}</DialogTitle>
            {badge}
            {navigation && <div className="ml-auto flex items-center gap-1">{navigation}</div>}
          </div>
          {description && <DialogDescription>{description}</DialogDescription>}
        </DialogHeader>
        {preview}
        {fields.length > 0 && (
          <dl className="grid gap-x-6 gap-y-3 sm:grid-cols-2">
            {fields.map((field, i) => (
              <div
                key={i}
                className={cn('flex min-w-0 flex-col gap-0.5', field.wide && 'sm:col-span-2')}
              >
                <dt className="text-xs text-muted-foreground">{field.label}</dt>
                <dd className="text-sm break-words">{isBlank(field.value) ? '—' : field.value}</dd>
              </div>
            ))}
          </dl>
        )}
        {children}
        {actions && <DialogFooter>{actions}</DialogFooter>}
      </DialogContent>
    </Dialog>
  );
}
