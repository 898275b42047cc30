import type { ComponentProps, ReactNode } from 'react';
import { Link } from 'react-router';
import { ArrowLeft } from 'lucide-react';
import { cn } from '../ui/cn';
import { Card, CardAction, CardContent, CardDescription, CardHeader, CardTitle } from '../ui/Card';

const widths = {
  wide: 'max-w-7xl',
  narrow: 'max-w-4xl',
  focused: 'max-w-2xl',
} as const;

export type PageWidth = keyof typeof widths;

export function PageContainer({
  width = 'wide',
  fillHeight = false,
  className,
  ...props
}: ComponentProps<'div'> & { width?: PageWidth; fillHeight?: boolean }) {
  return (
    <div
      className={cn(
        'mx-auto flex w-full flex-col gap-6 px-4 py-6 md:px-6',
        widths[width],
        // On large windows the page takes the pane's height so an inner region can scroll.
        fillHeight && 'lg:h-full lg:min-h-0',
        className,
      )}
      {...props}
    />
  );
}

export interface PageHeaderProps {
  title: ReactNode;
  badges?: ReactNode;
  actions?: ReactNode;
  description?: ReactNode;
  back?: { label: string; to: string };
  className?: string;
}

export function PageHeader({
  title,
  badges,
  actions,
  description,
  back,
  className,
}: PageHeaderProps) {
  return (
    <header className={cn('flex flex-col gap-2', className)}>
      {back && (
        <Link
          to={back.to}
          className="inline-flex w-fit items-center gap-1 text-sm text-muted-foreground hover:text-foreground"
        >
          <ArrowLeft className="size-4" aria-hidden="true" />
          {back.label}
        </Link>
      )}
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="flex min-w-0 flex-wrap items-center gap-2">
          <h1 className="user-text text-2xl font-semibold tracking-tight">{title}</h1>
          {badges}
        </div>
        {actions && <div className="flex flex-wrap items-center gap-2">{actions}</div>}
      </div>
      {description && <p className="user-text text-sm text-muted-foreground">{description}</p>}
    </header>
  );
}

export function SectionHeader({
  title,
  description,
  actions,
  className,
}: {
  title: ReactNode;
  description?: ReactNode;
  actions?: ReactNode;
  className?: string;
}) {
  return (
    <div className={cn('flex flex-wrap items-center justify-between gap-2', className)}>
      <div className="min-w-0">
        <h2 className="text-lg font-semibold">{title}</h2>
        {description && <p className="text-sm text-muted-foreground">{description}</p>}
      </div>
      {actions && <div className="flex flex-wrap items-center gap-2">{actions}</div>}
    </div>
  );
}

export function Panel({
  title,
  description,
  action,
  children,
  className,
  contentClassName,
}: {
  title?: ReactNode;
  description?: ReactNode;
  action?: ReactNode;
  children?: ReactNode;
  className?: string;
  contentClassName?: string;
}) {
  const hasHeader = Boolean(title || description || action);
  return (
    <Card className={className}>
      {hasHeader && (
        <CardHeader>
          {title && <CardTitle>{title}</CardTitle>}
          {description && <CardDescription>{description}</CardDescription>}
          {action && <CardAction>{action}</CardAction>}
        </CardHeader>
      )}
      <CardContent className={contentClassName}>{children}</CardContent>
    </Card>
  );
}
