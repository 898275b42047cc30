import { cn, Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '../ui';

export interface FilterOption<V extends string> {
  value: V;
  label: string;
}

export interface FilterSelectProps<V extends string> {
  /** Accessible name of the control ("Lọc theo …"); lists show no visible label for filters. */
  label: string;
  value: V;
  options: readonly FilterOption<V>[];
  onValueChange: (value: V) => void;
  className?: string;
}

/** One filter of a list's tool bar: a select of fixed choices, the first usually "Tất cả …". */
export function FilterSelect<V extends string>({
  label,
  value,
  options,
  onValueChange,
  className,
}: FilterSelectProps<V>) {
  return (
    <Select value={value} onValueChange={(next) => onValueChange(next as V)}>
      <SelectTrigger aria-label={label} className={cn('w-48', className)}>
        <SelectValue />
      </SelectTrigger>
      <SelectContent>
        {options.map((option) => (
          <SelectItem key={option.value} value={option.value}>
            {option.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
