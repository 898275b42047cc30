// Small parts the rule forms and chips share.
import { useId, useState, type ReactNode } from 'react';
import { Info, Lock } from 'lucide-react';
import { useCanEditOrg } from '../../core/session';
import {
  Button,
  DialogFooter,
  Label,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  Skeleton,
  Tooltip,
  TooltipContent,
  TooltipTrigger,
  cn,
} from '../../core/ui';
import { lockChipHint } from './labels';
import type { Choice } from './texts';

/** An information button that shows what a setting means; hover, focus or a click opens it. */
export function HelpButton({ label, text }: { label: string; text: string }) {
  const [open, setOpen] = useState(false);
  return (
    <Tooltip open={open} onOpenChange={setOpen}>
      <TooltipTrigger asChild>
        <button
          type="button"
          aria-label={`Giải thích: ${label}`}
          className="inline-flex size-6 items-center justify-center rounded-full text-muted-foreground outline-none hover:text-foreground focus-visible:ring-[3px] focus-visible:ring-ring/50"
          onClick={(event) => {
            event.preventDefault();
            setOpen(true);
          }}
        >
          <Info aria-hidden="true" className="size-4" />
        </button>
      </TooltipTrigger>
      <TooltipContent className="max-w-sm text-left">{text}</TooltipContent>
    </Tooltip>
  );
}

export interface FieldAria {
  id: string;
  'aria-describedby'?: string;
  'aria-invalid'?: true;
}

/** A labelled control with an optional help button, hint and error line. */
export function RuleField({
  label,
  help,
  hint,
  error,
  children,
}: {
  label: string;
  help?: string;
  hint?: ReactNode;
  error?: string | null;
  children: (aria: FieldAria) => ReactNode;
}) {
  const id = useId();
  const hintId = hint ? `${id}-hint` : undefined;
  const errorId = error ? `${id}-error` : undefined;
  const describedBy = [hintId, errorId].filter(Boolean).join(' ');
  return (
    <div className="grid gap-2">
      <div className="flex items-center gap-1">
        <Label htmlFor={id} className={cn(error && 'text-destructive')}>
          {label}
        </Label>
        {help && <HelpButton label={label} text={help} />}
      </div>
      {children({
        id,
        ...(describedBy ? { 'aria-describedby': describedBy } : {}),
        ...(error ? { 'aria-invalid': true as const } : {}),
      })}
      {hint && (
        <p id={hintId} className="text-sm text-muted-foreground">
          {hint}
        </p>
      )}
      {error && (
        <p id={errorId} className="text-sm text-destructive">
          {error}
        </p>
      )}
    </div>
  );
}

export function RuleSelect<V extends string>({
  label,
  help,
  value,
  onChange,
  choices,
  disabled,
}: {
  label: string;
  help?: string;
  value: V;
  onChange: (value: V) => void;
  choices: readonly Choice<V>[];
  disabled?: boolean;
}) {
  return (
    <RuleField label={label} {...(help ? { help } : {})}>
      {(aria) => (
        <Select value={value} onValueChange={(next) => onChange(next as V)} disabled={disabled}>
          <SelectTrigger {...aria} className="w-full">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            {choices.map((choice) => (
              <SelectItem key={choice.value} value={choice.value}>
                {choice.label}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
      )}
    </RuleField>
  );
}

const pill =
  'inline-flex max-w-full shrink-0 items-center gap-1 rounded-full border px-2 py-0.5 text-xs font-medium whitespace-nowrap';

/**
 * The effective rule of one row as a pill button. Clicks stop here, and so do clicks in the
 * dialog it opens (React bubbles those through the portal), so the row never toggles.
 */
export function LockChip({
  name,
  label,
  customised,
  dimmed,
  onOpen,
  children,
}: {
  name: string;
  label: string;
  customised: boolean;
  /** The course is free: the rule is kept but not applied. */
  dimmed: boolean;
  onOpen: () => void;
  /** The dialog the chip opens. */
  children?: ReactNode;
}) {
  return (
    <span
      className="contents"
      onClick={(event) => event.stopPropagation()}
      onPointerDown={(event) => event.stopPropagation()}
      onKeyDown={(event) => event.stopPropagation()}
    >
      <Tooltip>
        <TooltipTrigger asChild>
          <button
            type="button"
            aria-label={`${name}: ${label}`}
            data-customised={customised || undefined}
            data-dimmed={dimmed || undefined}
            className={cn(
              pill,
              'cursor-pointer outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50',
              customised
                ? 'border-warning/40 bg-warning/10 text-warning hover:bg-warning/20'
                : 'border-border bg-background text-muted-foreground hover:bg-accent hover:text-accent-foreground',
              // Dimmed by its frame and fill, not by opacity, so the label stays readable.
              dimmed && 'border-dashed bg-transparent text-muted-foreground',
            )}
            onClick={onOpen}
          >
            <Lock aria-hidden="true" className="size-3" />
            <span className="truncate">{label}</span>
          </button>
        </TooltipTrigger>
        <TooltipContent>{lockChipHint(customised)}</TooltipContent>
      </Tooltip>
      {children}
    </span>
  );
}

/** A rule that cannot be changed, shown where a chip would be. */
export function StaticPill({ children }: { children: ReactNode }) {
  return (
    <span className={cn(pill, 'border-dashed border-border text-muted-foreground')}>
      <Lock aria-hidden="true" className="size-3" />
      {children}
    </span>
  );
}

/** Skeleton rows while a dialog's rules load. */
export function LoadingRows({ rows }: { rows: number }) {
  return (
    <div role="status" aria-label="Đang tải" className="grid gap-3">
      {Array.from({ length: rows }, (_, i) => (
        <Skeleton key={i} className="h-9 w-full" />
      ))}
    </div>
  );
}

/**
 * The buttons under a rule dialog. Members who may only view read the rule but are offered no
 * change, since the service would refuse it.
 */
export function RuleDialogActions({
  busy,
  canReset,
  onReset,
  onCancel,
  onSave,
  unchanged,
}: {
  busy: 'save' | 'reset' | null;
  /** The row has a rule of its own to drop. */
  canReset: boolean;
  onReset: () => void;
  onCancel: () => void;
  onSave: () => void;
  unchanged: boolean;
}) {
  const canEdit = useCanEditOrg();
  return (
    <DialogFooter>
      {canEdit && canReset && (
        <Button
          variant="ghost"
          className="sm:mr-auto"
          disabled={busy !== null}
          loading={busy === 'reset'}
          onClick={onReset}
        >
          Đặt lại theo khoá học
        </Button>
      )}
      <Button variant="outline" disabled={busy !== null} onClick={onCancel}>
        Huỷ
      </Button>
      {canEdit && (
        <Button disabled={busy !== null || unchanged} loading={busy === 'save'} onClick={onSave}>
          Lưu
        </Button>
      )}
    </DialogFooter>
  );
}
