import { isValidElement, type ComponentType, type ReactElement, type ReactNode } from 'react';
import { AlertTriangle, Inbox, RotateCw } from 'lucide-react';
import { cn } from '../ui/cn';
import { Button } from '../ui/Button';
import { Skeleton } from '../ui/Skeleton';

/** An icon component (lucide) or an element ready to render. */
export type IconLike = ComponentType<{ className?: string }> | ReactElement;

function renderIcon(icon: IconLike, className: string) {
  if (isValidElement(icon)) return icon;
  // Lucide icons hide themselves from assistive technology.
  const Icon = icon;
  return <Icon className={className} />;
}

export interface EmptyPanelProps {
  icon?: IconLike;
  title: ReactNode;
  description?: ReactNode;
  action?: ReactNode;
  /** Without the dashed frame, for use inside another framed region. */
  bare?: boolean;
  className?: string;
}

export function EmptyPanel({
  icon = Inbox,
  title,
  description,
  action,
  bare,
  className,
}: EmptyPanelProps) {
  return (
    <div
      className={cn(
        'flex flex-col items-center justify-center gap-3 px-6 py-10 text-center',
        !bare && 'rounded-lg border border-dashed',
        className,
      )}
    >
      <div className="flex size-10 items-center justify-center rounded-full bg-muted text-muted-foreground">
        {renderIcon(icon, 'size-5')}
      </div>
      <div className="flex max-w-md flex-col gap-1">
        <p className="font-medium">{title}</p>
        {description && <p className="text-sm text-muted-foreground">{description}</p>}
      </div>
      {action}
    </div>
  );
}

export interface ErrorPanelProps {
  title?: ReactNode;
  message?: ReactNode;
  onRetry?: () => void;
  className?: string;
}

export function ErrorPanel({
  title = 'Đã có lỗi xảy ra',
  message,
  onRetry,
  className,
}: ErrorPanelProps) {
  return (
    <div
      role="alert"
      className={cn(
        'flex flex-col items-center justify-center gap-3 rounded-lg border border-destructive/30 bg-destructive/5 px-6 py-10 text-center',
        className,
      )}
    >
      <AlertTriangle className="size-6 text-destructive" aria-hidden="true" />
      <div className="flex max-w-md flex-col gap-1">
        <p className="font-medium">{title}</p>
        {message && <p className="text-sm break-words text-muted-foreground">{message}</p>}
      </div>
      {onRetry && (
        <Button variant="outline" size="sm" onClick={onRetry}>
          <RotateCw aria-hidden="true" />
          Thử lại
        </Button>
      )}
    </div>
  );
}

export function LoadingPanel({ rows = 4, className }: { rows?: number; className?: string }) {
  return (
    <div
      role="status"
      aria-live="polite"
      aria-busy="true"
      aria-label="Đang tải"
      className={cn('flex flex-col gap-3', className)}
    >
      <Skeleton className="h-7 w-1/3" />
      {Array.from({ length: rows }, (_, i) => (
        <Skeleton key={i} className="h-12 w-full" />
      ))}
      <span className="sr-only">Đang tải</span>
    </div>
  );
}
