import type { Ref } from 'react';
import { OTPInput, REGEXP_ONLY_DIGITS } from 'input-otp';
import { cn } from '../../core/ui';

export const CODE_LENGTH = 6;

export interface OtpInputProps {
  value: string;
  onChange: (value: string) => void;
  onComplete?: (value: string) => void;
  disabled?: boolean;
  autoFocus?: boolean;
  ref?: Ref<HTMLInputElement>;
  id?: string;
}

/** Six boxes over one real input, so paste, autofill of one-time codes and screen readers work. */
export function OtpInput({
  value,
  onChange,
  onComplete,
  disabled,
  autoFocus,
  ref,
  id,
}: OtpInputProps) {
  return (
    <OTPInput
      ref={ref}
      id={id}
      value={value}
      onChange={onChange}
      onComplete={onComplete}
      maxLength={CODE_LENGTH}
      pattern={REGEXP_ONLY_DIGITS}
      inputMode="numeric"
      autoComplete="one-time-code"
      autoFocus={autoFocus}
      disabled={disabled}
      aria-label="Mã xác thực 6 chữ số"
      containerClassName="flex items-center justify-center gap-2 has-[:disabled]:opacity-60"
      render={({ slots }) => (
        <>
          {slots.map((slot, index) => (
            <div
              key={index}
              data-active={slot.isActive || undefined}
              className={cn(
                'relative flex h-12 w-11 items-center justify-center rounded-md border border-input bg-background text-xl font-semibold tabular-nums shadow-xs transition-all',
                slot.isActive && 'z-10 border-ring ring-[3px] ring-ring/50',
                index === 2 && 'mr-2',
              )}
            >
              {slot.char}
              {slot.hasFakeCaret && (
                <span className="pointer-events-none absolute inset-0 flex items-center justify-center">
                  <span className="h-5 w-px animate-pulse bg-foreground" />
                </span>
              )}
            </div>
          ))}
        </>
      )}
    />
  );
}
