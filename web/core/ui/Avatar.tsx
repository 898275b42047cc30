import type { ComponentProps } from 'react';
import { Avatar as AvatarPrimitive } from 'radix-ui';
import { mediaSrc } from '../shell/mediaSrc';
import { cn } from './cn';
import { initials } from './initials';

export function AvatarRoot({ className, ...props }: ComponentProps<typeof AvatarPrimitive.Root>) {
  return (
    <AvatarPrimitive.Root
      className={cn('relative flex size-8 shrink-0 overflow-hidden rounded-full', className)}
      {...props}
    />
  );
}

export function AvatarImage({ className, ...props }: ComponentProps<typeof AvatarPrimitive.Image>) {
  return <AvatarPrimitive.Image className={cn('aspect-square size-full', className)} {...props} />;
}

export function AvatarFallback({
  className,
  ...props
}: ComponentProps<typeof AvatarPrimitive.Fallback>) {
  return (
    <AvatarPrimitive.Fallback
      className={cn(
        'flex size-full items-center justify-center rounded-full bg-muted text-xs font-medium',
        className,
      )}
      {...props}
    />
  );
}

export type AvatarProps = Omit<ComponentProps<typeof AvatarPrimitive.Root>, 'children'> & {
  /** The person's (or organization's) display name; its initials stand in for the picture. */
  name: string | null | undefined;
  /** The picture's address as the service gave it (relative, or on the media CDN). */
  src?: string | null;
  fallbackClassName?: string;
};

/** A picture when there is one that loads, else the name's initials. */
export function Avatar({ name, src, fallbackClassName, ...props }: AvatarProps) {
  const address = mediaSrc(src);
  return (
    <AvatarRoot {...props}>
      {address ? <AvatarImage src={address} alt={name ?? ''} /> : null}
      <AvatarFallback className={fallbackClassName}>{initials(name)}</AvatarFallback>
    </AvatarRoot>
  );
}
