import { useId, useRef, useState, type ReactNode } from 'react';
import { AlertDialog as AlertDialogPrimitive } from 'radix-ui';
import { Button } from '../ui/Button';
import {
  AlertDialog,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from '../ui/AlertDialog';
import { Label } from '../ui/Label';
import { Textarea } from '../ui/Textarea';

type Action = (reason: string) => unknown;

export interface ConfirmDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  description?: ReactNode;
  children?: ReactNode;
  confirmLabel?: string;
  cancelLabel?: string;
  /** Destructive styling unless turned off for harmless confirmations. */
  destructive?: boolean;
  /**
   * Runs on confirmation with the trimmed reason ("" without a reason field). A rejected
   * promise keeps the dialog open for another try; report the failure inside the action.
   */
  onConfirm: Action;
  secondary?: { label: string; onAction: Action };
  /** Adds a mandatory reason that is sent to the affected user. */
  requireReason?: boolean;
}

export function ConfirmDialog({ open, onOpenChange, ...props }: ConfirmDialogProps) {
  const [running, setRunning] = useState(false);
  return (
    <AlertDialog
      open={open}
      onOpenChange={(next) => {
        if (!next && running) return;
        onOpenChange(next);
      }}
    >
      <AlertDialogContent
        onEscapeKeyDown={(event) => {
          if (running) event.preventDefault();
        }}
        {...(props.description ? {} : { 'aria-describedby': undefined })}
      >
        {/* Mounted only while open, so every opening starts with an empty reason. */}
        <ConfirmBody
          {...props}
          running={running}
          setRunning={setRunning}
          close={() => onOpenChange(false)}
        />
      </AlertDialogContent>
    </AlertDialog>
  );
}

function ConfirmBody({
  title,
  description,
  children,
  confirmLabel = 'Xác nhận',
  cancelLabel = 'Huỷ',
  destructive = true,
  onConfirm,
  secondary,
  requireReason = false,
  running,
  setRunning,
  close,
}: Omit<ConfirmDialogProps, 'open' | 'onOpenChange'> & {
  running: boolean;
  setRunning: (running: boolean) => void;
  close: () => void;
}) {
  const [reason, setReason] = useState('');
  const [showReasonError, setShowReasonError] = useState(false);
  const [runningAction, setRunningAction] = useState<'confirm' | 'secondary' | null>(null);
  const guard = useRef(false);
  const reasonId = useId();
  const errorId = `${reasonId}-error`;
  const reasonMissing = requireReason && reason.trim() === '';

  const run = async (which: 'confirm' | 'secondary', action: Action) => {
    if (guard.current) return;
    if (reasonMissing) {
      setShowReasonError(true);
      return;
    }
    guard.current = true;
    setRunning(true);
    setRunningAction(which);
    let succeeded = false;
    try {
      await action(requireReason ? reason.trim() : '');
      succeeded = true;
    } catch {
      // The action reports its own failure; the dialog stays for another try.
    } finally {
      guard.current = false;
      setRunning(false);
      setRunningAction(null);
    }
    if (succeeded) close();
  };

  const invalid = showReasonError && reasonMissing;
  return (
    <>
      <AlertDialogHeader>
        <AlertDialogTitle>{title}</AlertDialogTitle>
        {description && <AlertDialogDescription>{description}</AlertDialogDescription>}
      </AlertDialogHeader>
      {children}
      {requireReason && (
        <div className="grid gap-2">
          <Label htmlFor={reasonId}>Lý do</Label>
          <Textarea
            id={reasonId}
            value={reason}
            placeholder="Nhập lý do gửi tới người dùng…"
            disabled={running}
            aria-required="true"
            aria-invalid={invalid || undefined}
            aria-describedby={invalid ? errorId : undefined}
            onChange={(event) => setReason(event.target.value)}
            onBlur={() => setShowReasonError(true)}
          />
          {invalid && (
            <p id={errorId} className="text-sm text-destructive">
              Vui lòng nhập lý do.
            </p>
          )}
        </div>
      )}
      <AlertDialogFooter>
        <AlertDialogPrimitive.Cancel asChild>
          <Button variant="outline" disabled={running}>
            {cancelLabel}
          </Button>
        </AlertDialogPrimitive.Cancel>
        {secondary && (
          <Button
            variant="secondary"
            disabled={running}
            loading={runningAction === 'secondary'}
            onClick={() => void run('secondary', secondary.onAction)}
          >
            {secondary.label}
          </Button>
        )}
        <Button
          variant={destructive ? 'destructive' : 'default'}
          disabled={running}
          loading={runningAction === 'confirm'}
          onClick={() => void run('confirm', onConfirm)}
        >
          {confirmLabel}
        </Button>
      </AlertDialogFooter>
    </>
  );
}
