import { useId, useState } from 'react';
import { DayPicker } from 'react-day-picker';
import { vi } from 'react-day-picker/locale';
import 'react-day-picker/style.css';
import { CalendarDays, X } from 'lucide-react';
import { formatDate, parseLocalDate, toCalendarDate, type CalendarUnit } from '../../core/dates';
import { FormField } from '../../core/kit';
import {
  Button,
  Input,
  Label,
  Popover,
  PopoverContent,
  PopoverTrigger,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  Tabs,
  TabsContent,
  TabsList,
  TabsTrigger,
} from '../../core/ui';
import { UNIT_LABELS, type Period } from './rules';

interface DateFieldProps {
  id?: string;
  value: string;
  onChange: (value: string) => void;
  clearable?: boolean;
  'aria-describedby'?: string;
}

/**
 * A calendar date picked on a calendar. The day is read back in local time, so a date picked
 * late in the evening in Vietnam stays that date.
 */
export function DateField({ id, value, onChange, clearable, ...rest }: DateFieldProps) {
  const [open, setOpen] = useState(false);
  const selected = parseLocalDate(value) ?? undefined;
  return (
    <div className="flex items-center gap-1">
      <Popover open={open} onOpenChange={setOpen}>
        <PopoverTrigger asChild>
          <Button
            id={id}
            type="button"
            variant="outline"
            className="w-44 justify-start font-normal tabular-nums"
            aria-describedby={rest['aria-describedby']}
          >
            <CalendarDays aria-hidden="true" />
            {value ? formatDate(value) : <span className="text-muted-foreground">Chọn ngày</span>}
          </Button>
        </PopoverTrigger>
        <PopoverContent className="w-auto p-2" align="start">
          <DayPicker
            mode="single"
            locale={vi}
            selected={selected}
            defaultMonth={selected}
            onSelect={(date) => {
              if (date) onChange(toCalendarDate(date));
              setOpen(false);
            }}
          />
        </PopoverContent>
      </Popover>
      {clearable && value && (
        <Button
          type="button"
          size="icon"
          variant="ghost"
          aria-label="Xoá ngày"
          onClick={() => onChange('')}
        >
          <X aria-hidden="true" />
        </Button>
      )}
    </div>
  );
}

export interface AccessPeriodInputProps {
  value: Period;
  onChange: (value: Period) => void;
  /** Today's date, used when the duration tab is chosen without a start. */
  today: string;
  disabled?: boolean;
}

/** When access starts and how long it lasts: a duration from the start, or an end date. */
export function AccessPeriodInput({ value, onChange, today, disabled }: AccessPeriodInputProps) {
  const unitId = useId();
  const set = (patch: Partial<Period>) => onChange({ ...value, ...patch });
  return (
    <fieldset className="grid gap-3" disabled={disabled}>
      <Tabs
        value={value.mode}
        onValueChange={(mode) =>
          mode === 'duration'
            ? set({ mode: 'duration', start: value.start || today })
            : set({ mode: 'end' })
        }
      >
        <TabsList>
          <TabsTrigger value="duration">Theo thời lượng</TabsTrigger>
          <TabsTrigger value="end">Theo ngày kết thúc</TabsTrigger>
        </TabsList>
        <TabsContent value={value.mode} className="flex flex-wrap gap-3 pt-2">
          <FormField label="Ngày bắt đầu">
            <DateField value={value.start} onChange={(start) => set({ start })} clearable />
          </FormField>
          {value.mode === 'duration' ? (
            <>
              <FormField label="Thời lượng">
                <Input
                  type="number"
                  min={1}
                  max={3650}
                  inputMode="numeric"
                  className="w-28"
                  value={value.duration}
                  onChange={(event) => set({ duration: event.target.value })}
                />
              </FormField>
              <div className="grid gap-2">
                <Label htmlFor={unitId}>Đơn vị</Label>
                <Select
                  value={value.unit}
                  onValueChange={(unit) => set({ unit: unit as CalendarUnit })}
                >
                  <SelectTrigger id={unitId} className="w-28">
                    <SelectValue />
                  </SelectTrigger>
                  <SelectContent>
                    {(Object.keys(UNIT_LABELS) as CalendarUnit[]).map((unit) => (
                      <SelectItem key={unit} value={unit}>
                        {UNIT_LABELS[unit]}
                      </SelectItem>
                    ))}
                  </SelectContent>
                </Select>
              </div>
            </>
          ) : (
            <FormField label="Ngày kết thúc">
              <DateField value={value.end} onChange={(end) => set({ end })} clearable />
            </FormField>
          )}
        </TabsContent>
      </Tabs>
    </fieldset>
  );
}
