import { useMemo, useState } from 'react';
import {
  Input,
  Label,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
} from '../../core/ui';
import {
  CUSTOM_LABEL,
  DEFAULT_PRESET,
  PRESETS,
  checkCustomDates,
  initialCustomDates,
  readDateBox,
  resolveRange,
  yesterdayOf,
  type CustomDates,
  type RangeChoice,
  type ResolvedRange,
} from './rules';

interface RangeState {
  choice: RangeChoice;
  /** The instant of the last choice: the range, and so the cache key, holds still until the next. */
  now: Date;
  custom: CustomDates | null;
}

export interface RangeControl {
  state: RangeState;
  range: ResolvedRange;
  choose: (choice: RangeChoice) => void;
  setCustom: (dates: CustomDates) => void;
}

export function useRangeChoice(): RangeControl {
  const [state, setState] = useState<RangeState>(() => ({
    choice: DEFAULT_PRESET,
    now: new Date(),
    custom: null,
  }));
  const range = useMemo(
    () => resolveRange(state.choice, state.now, state.custom ?? undefined),
    [state],
  );
  return {
    state,
    range,
    choose: (choice) =>
      setState((previous) => {
        const now = new Date();
        return {
          choice,
          now,
          custom:
            choice === 'custom' ? (previous.custom ?? initialCustomDates(now)) : previous.custom,
        };
      }),
    setCustom: (custom) => setState((previous) => ({ ...previous, custom, now: new Date() })),
  };
}

export function RangeSelector({ control }: { control: RangeControl }) {
  const { state, choose, setCustom } = control;
  const custom = state.choice === 'custom' ? state.custom : null;
  const check = custom ? checkCustomDates(custom, state.now) : null;
  return (
    <div className="flex flex-wrap items-end gap-3">
      <Select value={state.choice} onValueChange={(value) => choose(value as RangeChoice)}>
        <SelectTrigger aria-label="Khoảng thời gian" className="w-44">
          <SelectValue />
        </SelectTrigger>
        <SelectContent>
          {PRESETS.map((preset) => (
            <SelectItem key={preset.value} value={preset.value}>
              {preset.label}
            </SelectItem>
          ))}
          <SelectItem value="custom">{CUSTOM_LABEL}</SelectItem>
        </SelectContent>
      </Select>
      {custom && check && (
        <div className="flex flex-col gap-1">
          <div className="flex flex-wrap items-end gap-3">
            <div className="grid gap-1">
              <Label htmlFor="range-from">Từ ngày</Label>
              <Input
                id="range-from"
                type="date"
                className="w-40"
                value={custom.from}
                max={custom.to}
                aria-invalid={check.startInvalid || undefined}
                aria-describedby={check.message ? 'range-message' : undefined}
                onChange={(event) => {
                  const from = readDateBox(event.target.value);
                  if (from) setCustom({ ...custom, from });
                }}
              />
            </div>
            <div className="grid gap-1">
              <Label htmlFor="range-to">Đến ngày</Label>
              <Input
                id="range-to"
                type="date"
                className="w-40"
                value={custom.to}
                min={custom.from}
                max={yesterdayOf(state.now)}
                aria-invalid={check.endInvalid || undefined}
                aria-describedby={check.message ? 'range-message' : undefined}
                onChange={(event) => {
                  const to = readDateBox(event.target.value);
                  if (to) setCustom({ ...custom, to });
                }}
              />
            </div>
          </div>
          {check.message && (
            <p id="range-message" className="text-sm text-destructive">
              {check.message}
            </p>
          )}
        </div>
      )}
    </div>
  );
}
