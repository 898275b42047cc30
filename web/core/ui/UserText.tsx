import type { ComponentProps } from 'react';
import { cn } from './cn';

/**
 * A piece of user text inside the page's own sentence ("Chào {name} 👋"): isolated, so its
 * direction cannot reorder the words around it, and wrapping anywhere. Blocks of user text use
 * the `user-text` class with `dir="auto"` instead.
 */
export function UserText({ className, ...props }: ComponentProps<'bdi'>) {
  return <bdi className={cn('user-text', className)} {...props} />;
}
