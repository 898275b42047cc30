import { useState, type ComponentProps } from 'react';
import { Controller, useWatch, type Control, type UseFormReturn } from 'react-hook-form';
import { Eye, EyeOff } from 'lucide-react';
import { FormField } from '../../core/kit';
import {
  Button,
  Input,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
} from '../../core/ui';
import { InstitutionPicker } from '../../auth/register/InstitutionPicker';
import type { AccountFormInput, AccountFormValues } from './accountForm';

export type AccountForm = UseFormReturn<AccountFormInput, unknown, AccountFormValues>;

/**
 * A temporary password: masked, never filled in by the browser, and shown only while the
 * administrator holds the reveal toggle on.
 */
export function MaskedPasswordInput(props: Omit<ComponentProps<'input'>, 'type'>) {
  const [visible, setVisible] = useState(false);
  return (
    <div className="flex gap-1">
      <Input
        {...props}
        type={visible ? 'text' : 'password'}
        autoComplete="new-password"
        spellCheck={false}
      />
      <Button
        type="button"
        variant="outline"
        size="icon"
        aria-label={visible ? 'Ẩn mật khẩu' : 'Hiện mật khẩu'}
        aria-pressed={visible}
        onClick={() => setVisible((v) => !v)}
      >
        {visible ? <EyeOff aria-hidden="true" /> : <Eye aria-hidden="true" />}
      </Button>
    </div>
  );
}

export function BasicAccountFields({
  form,
  optionalSuffix = false,
  passwordHint,
}: {
  form: AccountForm;
  optionalSuffix?: boolean;
  passwordHint?: string;
}) {
  const {
    register,
    formState: { errors },
  } = form;
  return (
    <>
      <FormField label="Họ và tên" required error={errors.fullName}>
        <Input {...register('fullName')} autoComplete="off" />
      </FormField>
      <FormField label="Email" required error={errors.email}>
        <Input {...register('email')} type="email" autoComplete="off" />
      </FormField>
      <FormField label="Mật khẩu tạm thời" required error={errors.password} hint={passwordHint}>
        <MaskedPasswordInput {...register('password')} />
      </FormField>
      <FormField
        label={optionalSuffix ? 'Số điện thoại (tuỳ chọn)' : 'Số điện thoại'}
        error={errors.phone}
      >
        <Input {...register('phone')} type="tel" autoComplete="off" />
      </FormField>
    </>
  );
}

export function TeacherFields({
  form,
  optionalSuffix = false,
}: {
  form: AccountForm;
  optionalSuffix?: boolean;
}) {
  const {
    register,
    formState: { errors },
  } = form;
  const opt = optionalSuffix ? ' (tuỳ chọn)' : '';
  return (
    <>
      <FormField label={`Chuyên môn${opt}`} error={errors.specialization}>
        <Input {...register('specialization')} />
      </FormField>
      <FormField label={`Nơi công tác${opt}`} error={errors.workplace}>
        <Input {...register('workplace')} />
      </FormField>
      <FormField label={`Số năm kinh nghiệm${opt}`} error={errors.yearsOfExperience}>
        <Input {...register('yearsOfExperience')} inputMode="numeric" />
      </FormField>
    </>
  );
}

export function LearnerFields({
  form,
  optionalSuffix = false,
}: {
  form: AccountForm;
  optionalSuffix?: boolean;
}) {
  const {
    register,
    control,
    setValue,
    formState: { errors },
  } = form;
  const occupation = useWatch({
    control: control as Control<AccountFormInput>,
    name: 'occupation',
  });
  const school = occupation !== 'employee';
  const opt = optionalSuffix ? ' (tuỳ chọn)' : '';
  return (
    <>
      <FormField label={`Ngày sinh${opt}`} error={errors.dob}>
        <Input {...register('dob')} type="date" />
      </FormField>
      <Controller
        control={control}
        name="occupation"
        render={({ field }) => (
          <FormField label="Nghề nghiệp" error={errors.occupation}>
            <Select
              value={field.value || undefined}
              onValueChange={(next) => {
                field.onChange(next);
                setValue('institution', '');
              }}
            >
              <SelectTrigger aria-label="Nghề nghiệp" className="w-full">
                <SelectValue placeholder="Chọn…" />
              </SelectTrigger>
              <SelectContent>
                <SelectItem value="student">Học sinh / Sinh viên</SelectItem>
                <SelectItem value="employee">Nhân viên</SelectItem>
              </SelectContent>
            </Select>
          </FormField>
        )}
      />
      <Controller
        control={control}
        name="institution"
        render={({ field }) => (
          <FormField
            label={`${school ? 'Trường học' : 'Công ty'}${opt}`}
            error={errors.institution}
          >
            <InstitutionPicker
              key={school ? 'school' : 'company'}
              type={school ? 'school' : 'company'}
              value={field.value}
              onChange={field.onChange}
              placeholder={school ? 'Tìm trường học…' : 'Tìm công ty…'}
              emptyLabel={school ? 'Nhập tên trường học' : 'Nhập tên công ty'}
            />
          </FormField>
        )}
      />
    </>
  );
}
