import { useState } from 'react';
import { REMINDER_MAX, REMINDER_MIN } from '../../core/contract/scheduleAdmin';
import { Button, cn, Input } from '../../core/ui';
import { addReminder, REMINDER_PRESETS, reminderLabel, toggleReminder } from './rules';

const chip =
  'inline-flex h-7 items-center rounded-full border px-3 text-xs font-medium transition-colors outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50 disabled:opacity-50';

/** Lead times of the reminders: four presets to toggle, other values as removable chips. */
export function ReminderField({
  value,
  onChange,
  disabled,
  id,
  'aria-describedby': describedBy,
}: {
  value: number[];
  onChange: (next: number[]) => void;
  disabled?: boolean;
  id?: string;
  'aria-describedby'?: string;
}) {
  const [typed, setTyped] = useState('');
  const presets = new Set(REMINDER_PRESETS.map((p) => p.minutes));
  const others = value.filter((m) => !presets.has(m));

  const add = () => {
    const next = addReminder(value, typed);
    if (next === null) return;
    onChange(next);
    setTyped('');
  };

  return (
    <div
      role="group"
      aria-label="Nhắc lịch thi trước"
      className="flex flex-col gap-2"
      id={id}
      aria-describedby={describedBy}
    >
      <div className="flex flex-wrap gap-2">
        {REMINDER_PRESETS.map((preset) => {
          const on = value.includes(preset.minutes);
          return (
            <button
              key={preset.minutes}
              type="button"
              aria-pressed={on}
              disabled={disabled}
              className={cn(
                chip,
                on ? 'border-primary bg-primary text-primary-foreground' : 'bg-background',
              )}
              onClick={() => onChange(toggleReminder(value, preset.minutes))}
            >
              {preset.label}
            </button>
          );
        })}
        {others.map((minutes) => (
          <button
            key={minutes}
            type="button"
            disabled={disabled}
            aria-label={`Bỏ mốc nhắc ${reminderLabel(minutes)}`}
            className={cn(chip, 'border-primary bg-primary text-primary-foreground')}
            onClick={() => onChange(value.filter((m) => m !== minutes))}
          >
            {reminderLabel(minutes)} ✕
          </button>
        ))}
      </div>
      <div className="flex max-w-xs gap-2">
        <Input
          type="number"
          inputMode="numeric"
          min={REMINDER_MIN}
          max={REMINDER_MAX}
          placeholder="Số phút khác…"
          aria-label="Số phút nhắc khác"
          disabled={disabled}
          value={typed}
          onChange={(event) => setTyped(event.target.value)}
          onKeyDown={(event) => {
            // Enter adds the value instead of submitting the whole form.
            if (event.key === 'Enter') {
              event.preventDefault();
              add();
            }
          }}
        />
        <Button type="button" variant="outline" disabled={disabled} onClick={add}>
          Thêm
        </Button>
      </div>
    </div>
  );
}
