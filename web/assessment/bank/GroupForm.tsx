import { FormField } from '../../core/kit';
import { Input, Textarea } from '../../core/ui';

export interface GroupFormValues {
  name: string;
  description: string;
}

export const EMPTY_GROUP: GroupFormValues = { name: '', description: '' };

/** The name rule; null when the name is acceptable. */
export function groupNameError(name: string): string | null {
  const trimmed = name.trim();
  if (trimmed === '') return 'Vui lòng nhập tên nhóm.';
  if (trimmed.length > 255) return 'Tên nhóm tối đa 255 ký tự.';
  return null;
}

export function GroupFields({
  values,
  onChange,
  nameError,
  disabled,
}: {
  values: GroupFormValues;
  onChange: (values: GroupFormValues) => void;
  nameError?: string | null;
  disabled?: boolean;
}) {
  return (
    <div className="grid gap-4">
      <FormField label="Tên nhóm" required error={nameError}>
        <Input
          value={values.name}
          maxLength={255}
          placeholder="VD: Nhóm câu trắc nghiệm cuối kỳ…"
          disabled={disabled}
          onChange={(event) => onChange({ ...values, name: event.target.value })}
        />
      </FormField>
      <FormField label="Mô tả (không bắt buộc)">
        <Textarea
          rows={3}
          value={values.description}
          placeholder="Nhóm dùng cho mục đích gì?"
          disabled={disabled}
          onChange={(event) => onChange({ ...values, description: event.target.value })}
        />
      </FormField>
    </div>
  );
}
