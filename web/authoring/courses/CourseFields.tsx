import { FormField } from '../../core/kit';
import { Input, Textarea } from '../../core/ui';
import { CoverPicker } from './CoverPicker';
import type { DetailErrors } from './rules';
import { TagPicker } from './TagPicker';

export interface CourseFormValues {
  name: string;
  description: string;
  /** Cover address; empty for none. */
  cover: string;
  tagIds: string[];
}

/** The four fields the create and edit dialogs share. */
export function CourseFields({
  values,
  onChange,
  errors,
  showNameError,
  disabled,
  onNameBlur,
  onUploadingChange,
}: {
  values: CourseFormValues;
  onChange: (change: Partial<CourseFormValues>) => void;
  errors: DetailErrors;
  showNameError: boolean;
  disabled?: boolean;
  onNameBlur?: () => void;
  onUploadingChange?: (uploading: boolean) => void;
}) {
  return (
    <>
      <FormField label="Tên khoá học" required error={showNameError ? errors.name : undefined}>
        <Input
          autoFocus
          value={values.name}
          disabled={disabled}
          onChange={(event) => onChange({ name: event.target.value })}
          onBlur={onNameBlur}
        />
      </FormField>
      <FormField label="Mô tả" error={errors.description}>
        <Textarea
          rows={4}
          value={values.description}
          disabled={disabled}
          onChange={(event) => onChange({ description: event.target.value })}
        />
      </FormField>
      <CoverPicker
        value={values.cover}
        disabled={disabled}
        onChange={(cover) => onChange({ cover })}
        onUploadingChange={onUploadingChange}
      />
      <TagPicker
        label="Thẻ liên quan"
        value={values.tagIds}
        disabled={disabled}
        onChange={(tagIds) => onChange({ tagIds })}
      />
    </>
  );
}
