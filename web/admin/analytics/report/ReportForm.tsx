import { useId, useState, type FormEvent } from 'react';
import type { ReportFamily } from '../../../core/contract/analytics';
import { Button, Checkbox, Input, Label, Spinner, cn } from '../../../core/ui';
import {
  DIMENSIONS,
  DIMENSION_LABELS,
  FAMILY_LABELS,
  METRIC_NAMES,
  familyMetrics,
  switchFamily,
  toggled,
  validateReportForm,
  type ReportFormErrors,
  type ReportFormState,
} from '../rules';

export interface ReportFormProps {
  form: ReportFormState;
  onChange: (form: ReportFormState) => void;
  /** Hides the family choice: the embedding screen fixes it. */
  familyLocked?: boolean;
  onSubmit: (form: ReportFormState) => void;
  busy?: boolean;
}

function CheckGroup({
  legend,
  names,
  labels,
  checked,
  onToggle,
  error,
}: {
  legend: string;
  names: readonly string[];
  labels: Record<string, string>;
  checked: readonly string[];
  onToggle: (name: string) => void;
  error?: string;
}) {
  const id = useId();
  return (
    <fieldset className="grid gap-2" aria-describedby={error ? `${id}-error` : undefined}>
      <legend className={cn('mb-1 text-sm font-medium', error && 'text-destructive')}>
        {legend}
      </legend>
      <div className="flex flex-wrap gap-x-5 gap-y-2">
        {names.map((name) => (
          <div key={name} className="flex items-center gap-2">
            <Checkbox
              id={`${id}-${name}`}
              checked={checked.includes(name)}
              onCheckedChange={() => onToggle(name)}
            />
            <Label htmlFor={`${id}-${name}`} className="font-normal">
              {labels[name] ?? name}
            </Label>
          </div>
        ))}
      </div>
      {error && (
        <p id={`${id}-error`} className="text-sm text-destructive">
          {error}
        </p>
      )}
    </fieldset>
  );
}

/** Family, dimensions, metrics and dates of one report; the holder keeps the state. */
export function ReportForm({ form, onChange, familyLocked, onSubmit, busy }: ReportFormProps) {
  const id = useId();
  const [errors, setErrors] = useState<ReportFormErrors>({});
  const metrics = familyMetrics(form.family);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const found = validateReportForm(form);
    setErrors(found);
    if (Object.keys(found).length === 0) onSubmit(form);
  };

  return (
    <form className="grid gap-4" onSubmit={submit} noValidate>
      {!familyLocked && (
        <fieldset className="grid gap-2">
          <legend className="mb-1 text-sm font-medium">Loại báo cáo</legend>
          <div className="flex flex-wrap gap-x-5 gap-y-2">
            {(Object.keys(FAMILY_LABELS) as ReportFamily[]).map((family) => (
              <label key={family} className="flex items-center gap-2 text-sm">
                <input
                  type="radio"
                  name={`${id}-family`}
                  value={family}
                  checked={form.family === family}
                  className="size-4 accent-primary"
                  onChange={() => {
                    setErrors({});
                    onChange(switchFamily(form, family));
                  }}
                />
                {FAMILY_LABELS[family]}
              </label>
            ))}
          </div>
        </fieldset>
      )}
      <CheckGroup
        legend="Chiều"
        names={DIMENSIONS}
        labels={DIMENSION_LABELS}
        checked={form.dimensions}
        error={errors.dimensions}
        onToggle={(name) =>
          onChange({ ...form, dimensions: toggled(form.dimensions, name, DIMENSIONS) })
        }
      />
      <CheckGroup
        legend="Chỉ số"
        names={metrics}
        labels={METRIC_NAMES}
        checked={form.metrics}
        error={errors.metrics}
        onToggle={(name) => onChange({ ...form, metrics: toggled(form.metrics, name, metrics) })}
      />
      <div className="flex flex-wrap items-end gap-3">
        <div className="grid gap-1">
          <Label htmlFor={`${id}-from`}>Từ ngày</Label>
          <Input
            id={`${id}-from`}
            type="date"
            className="w-40"
            value={form.from}
            onChange={(event) => onChange({ ...form, from: event.target.value })}
          />
        </div>
        <div className="grid gap-1">
          <Label htmlFor={`${id}-to`}>Đến ngày</Label>
          <Input
            id={`${id}-to`}
            type="date"
            className="w-40"
            value={form.to}
            onChange={(event) => onChange({ ...form, to: event.target.value })}
          />
        </div>
        <Button type="submit" disabled={busy}>
          {busy && <Spinner />}
          Chạy báo cáo
        </Button>
      </div>
    </form>
  );
}
