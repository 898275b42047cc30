import { FormField } from '../../core/kit';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '../../core/ui';
import type { Occupation } from '../api';
import { InstitutionPicker } from '../register/InstitutionPicker';

export const OCCUPATION_LABELS: Record<Occupation, string> = {
  student: 'Học sinh / Sinh viên',
  employee: 'Người đi làm',
};

export function isOccupation(value: unknown): value is Occupation {
  return value === 'student' || value === 'employee';
}

export function OccupationSelect({
  value,
  onChange,
  id,
  disabled,
}: {
  value: Occupation | '';
  onChange: (value: Occupation) => void;
  id?: string;
  disabled?: boolean;
}) {
  return (
    <Select
      value={value === '' ? undefined : value}
      onValueChange={(next) => {
        if (isOccupation(next)) onChange(next);
      }}
      disabled={disabled}
    >
      <SelectTrigger id={id} className="w-full">
        <SelectValue placeholder="Chọn…" />
      </SelectTrigger>
      <SelectContent>
        <SelectItem value="student">{OCCUPATION_LABELS.student}</SelectItem>
        <SelectItem value="employee">{OCCUPATION_LABELS.employee}</SelectItem>
      </SelectContent>
    </Select>
  );
}

/** The school or workplace field that follows the chosen occupation; nothing before a choice. */
export function InstitutionField({
  occupation,
  value,
  onChange,
  error,
  disabled,
}: {
  occupation: Occupation | '';
  value: string;
  onChange: (value: string) => void;
  error?: { message?: string };
  disabled?: boolean;
}) {
  if (occupation === '') return null;
  const school = occupation === 'student';
  return (
    <FormField label={school ? 'Trường học' : 'Nơi làm việc'} error={error}>
      <InstitutionPicker
        // A new kind of place starts from its own list.
        key={occupation}
        type={school ? 'school' : 'company'}
        value={value}
        onChange={onChange}
        disabled={disabled}
        placeholder={school ? 'Tìm trường học…' : 'Tìm công ty…'}
        emptyLabel={school ? 'Nhập tên trường của bạn' : 'Nhập tên công ty của bạn'}
      />
    </FormField>
  );
}
