import type { ReactNode } from 'react';
import { cn } from '../ui/cn';
import { Button } from '../ui/Button';

export interface FormFooterProps {
  submitLabel: ReactNode;
  pending?: boolean;
  submitDisabled?: boolean;
  onCancel?: () => void;
  cancelLabel?: ReactNode;
  align?: 'start' | 'end' | 'stretch';
  /** Id of the form to submit when the footer sits outside it (dialog footers). */
  form?: string;
  /** Extra content at the opposite end (a status line, say). */
  children?: ReactNode;
  className?: string;
}

const alignment = {
  start: 'justify-start',
  end: 'justify-end',
  stretch: '*:flex-1',
} as const;

export function FormFooter({
  submitLabel,
  pending = false,
  submitDisabled = false,
  onCancel,
  cancelLabel = 'Huỷ',
  align = 'end',
  form,
  children,
  className,
}: FormFooterProps) {
  return (
    <div className={cn('flex flex-wrap items-center gap-2', alignment[align], className)}>
      {children && <div className="mr-auto text-sm text-muted-foreground">{children}</div>}
      {onCancel && (
        <Button variant="outline" onClick={onCancel}>
          {cancelLabel}
        </Button>
      )}
      <Button type="submit" form={form} loading={pending} disabled={submitDisabled}>
        {submitLabel}
      </Button>
    </div>
  );
}
