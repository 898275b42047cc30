import type { ComponentProps } from 'react';
import { cn } from './cn';
import { controlClasses } from './Input';

export function Textarea({ className, ...props }: ComponentProps<'textarea'>) {
  return <textarea className={cn(controlClasses, 'min-h-16 px-3 py-2', className)} {...props} />;
}
