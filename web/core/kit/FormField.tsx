import { useId, type ReactElement, type ReactNode } from 'react';
import { Slot } from 'radix-ui';
import { cn } from '../ui/cn';
import { Label } from '../ui/Label';

/** A plain message or a react-hook-form field error (`formState.errors.name`). */
export type FieldErrorLike = string | { message?: string | undefined } | null | undefined;

export interface FormFieldProps {
  label: ReactNode;
  /** One control element; it receives the id, `aria-invalid` and `aria-describedby`. */
  children: ReactElement;
  required?: boolean;
  hint?: ReactNode;
  error?: FieldErrorLike;
  /** The control's id when it needs a fixed one. */
  id?: string;
  className?: string;
}

export function FormField({
  label,
  children,
  required,
  hint,
  error,
  id,
  className,
}: FormFieldProps) {
  const autoId = useId();
  const controlId = id ?? autoId;
  const invalid = error != null && error !== '';
  const message = typeof error === 'string' ? error : error?.message;
  const hintId = hint ? `${controlId}-hint` : undefined;
  const messageId = invalid && message ? `${controlId}-message` : undefined;
  const describedBy = [hintId, messageId].filter(Boolean).join(' ') || undefined;

  return (
    <div className={cn('grid gap-2', className)}>
      <div className="flex items-center gap-0.5">
        <Label htmlFor={controlId} className={cn(invalid && 'text-destructive')}>
          {label}
        </Label>
        {required && (
          // A native tooltip: every form screen has one, and the sign-in screen should not load a
          // positioning library for a single word.
          <span
            aria-hidden="true"
            title="Bắt buộc"
            className="cursor-default text-sm leading-none text-destructive"
          >
            *
          </span>
        )}
      </div>
      <Slot.Root
        id={controlId}
        aria-invalid={invalid || undefined}
        aria-describedby={describedBy}
        aria-required={required || undefined}
      >
        {children}
      </Slot.Root>
      {hint && (
        <p id={hintId} className="text-sm text-muted-foreground">
          {hint}
        </p>
      )}
      {messageId && (
        <p id={messageId} className="text-sm text-destructive">
          {message}
        </p>
      )}
    </div>
  );
}
