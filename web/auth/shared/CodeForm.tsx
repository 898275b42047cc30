import { useEffect, useRef, type ReactNode } from 'react';
import { Button } from '../../core/ui';
import { FormAlert } from './FormAlert';
import { OtpInput } from './OtpInput';
import { ResendCodeButton } from './ResendCodeButton';
import type { useCodeEntry } from './useCodeEntry';

export interface CodeFormProps {
  entry: ReturnType<typeof useCodeEntry>;
  alert: string | null;
  submitLabel: string;
  onResend: () => Promise<unknown>;
  note?: ReactNode;
}

/** The code step shared by sign-in, e-mail verification and password recovery. */
export function CodeForm({ entry, alert, submitLabel, onResend, note }: CodeFormProps) {
  const { code, setCode, submit, verifying, ready, failures } = entry;
  const inputRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (failures > 0 && !verifying) inputRef.current?.focus();
  }, [failures, verifying]);

  return (
    <form
      noValidate
      className="flex flex-col gap-5"
      onSubmit={(event) => {
        event.preventDefault();
        void submit(code);
      }}
    >
      <FormAlert message={alert} />
      <OtpInput
        ref={inputRef}
        value={code}
        onChange={setCode}
        onComplete={(value) => void submit(value)}
        disabled={verifying}
        autoFocus
      />
      <div className="flex flex-col gap-2">
        <Button type="submit" size="lg" disabled={!ready} loading={verifying}>
          {submitLabel}
        </Button>
        <ResendCodeButton onResend={onResend} disabled={verifying} />
      </div>
      {note && <p className="text-center text-xs text-muted-foreground">{note}</p>}
    </form>
  );
}
