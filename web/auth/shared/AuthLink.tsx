import type { ComponentProps } from 'react';
import { Link } from 'react-router';
import { cn } from '../../core/ui';

export function AuthLink({ className, ...props }: ComponentProps<typeof Link>) {
  return (
    <Link
      className={cn('font-medium text-primary underline-offset-4 hover:underline', className)}
      {...props}
    />
  );
}
