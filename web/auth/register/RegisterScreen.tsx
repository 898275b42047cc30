import { useState } from 'react';
import { Controller, useForm, useWatch } from 'react-hook-form';
import { zodResolver } from '@hookform/resolvers/zod';
import { useNavigate } from 'react-router';
import { z } from 'zod/mini';
import { ApiError, errorMessage } from '../../core/api';
import { FormField } from '../../core/kit';
import { Button, Input } from '../../core/ui';
import { registerAccount } from '../api';
import { AuthLayout } from '../shared/AuthLayout';
import { AuthLink } from '../shared/AuthLink';
import { FormAlert } from '../shared/FormAlert';
import { InstitutionField, OccupationSelect } from '../shared/OccupationFields';
import {
  confirmationField,
  emailField,
  fullNameField,
  MISMATCH,
  newPasswordField,
} from '../shared/validation';

export const registerSchema = z
  .object({
    fullName: fullNameField,
    email: emailField,
    password: newPasswordField,
    confirmPassword: confirmationField,
    dob: z.string(),
    occupation: z.union([z.enum(['student', 'employee']), z.literal('')]),
    institution: z.string().check(z.trim()),
  })
  .check(
    z.refine((form) => form.confirmPassword === '' || form.confirmPassword === form.password, {
      message: MISMATCH,
      path: ['confirmPassword'],
    }),
  );

type RegisterForm = z.input<typeof registerSchema>;
type RegisterValues = z.output<typeof registerSchema>;

export function RegisterScreen() {
  const navigate = useNavigate();
  const [alert, setAlert] = useState<string | null>(null);
  const {
    register,
    control,
    handleSubmit,
    setError,
    setValue,
    formState: { errors, isSubmitting },
  } = useForm<RegisterForm, unknown, RegisterValues>({
    resolver: zodResolver(registerSchema),
    defaultValues: {
      fullName: '',
      email: '',
      password: '',
      confirmPassword: '',
      dob: '',
      occupation: '',
      institution: '',
    },
  });
  const occupation = useWatch({ control, name: 'occupation' });

  const onSubmit = async (form: RegisterValues) => {
    setAlert(null);
    try {
      await registerAccount({
        fullName: form.fullName,
        email: form.email,
        password: form.password,
        dob: form.dob || undefined,
        occupation: form.occupation || undefined,
        institution: (form.occupation && form.institution) || undefined,
      });
      navigate('/verify-email', { state: { email: form.email } });
    } catch (error) {
      if (error instanceof ApiError && error.statusCode === 409) {
        setError('email', { message: 'Email này đã được đăng ký.' }, { shouldFocus: true });
      } else {
        setAlert(errorMessage(error, 'Đăng ký thất bại.'));
      }
    }
  };

  return (
    <AuthLayout
      title="Tạo tài khoản"
      description="Điền thông tin bên dưới để bắt đầu."
      footer={
        <>
          Đã có tài khoản? <AuthLink to="/login">Đăng nhập</AuthLink>
        </>
      }
    >
      <form noValidate onSubmit={handleSubmit(onSubmit)} className="flex flex-col gap-4">
        <FormAlert message={alert} />
        <FormField label="Họ và tên" error={errors.fullName}>
          <Input {...register('fullName')} autoComplete="name" placeholder="Nguyễn Văn An" />
        </FormField>
        <FormField label="Email" error={errors.email}>
          <Input
            {...register('email')}
            type="email"
            autoComplete="email"
            placeholder="ten@vidu.vn"
          />
        </FormField>
        <div className="grid items-start gap-4 sm:grid-cols-2">
          <FormField label="Mật khẩu" error={errors.password}>
            <Input {...register('password')} type="password" autoComplete="new-password" />
          </FormField>
          <FormField label="Xác nhận mật khẩu" error={errors.confirmPassword}>
            <Input {...register('confirmPassword')} type="password" autoComplete="new-password" />
          </FormField>
        </div>
        <div className="grid items-start gap-4 sm:grid-cols-2">
          <FormField label="Ngày sinh" error={errors.dob}>
            <Input {...register('dob')} type="date" autoComplete="bday" />
          </FormField>
          <Controller
            control={control}
            name="occupation"
            render={({ field }) => (
              <FormField label="Nghề nghiệp" error={errors.occupation}>
                <OccupationSelect
                  value={field.value}
                  onChange={(next) => {
                    field.onChange(next);
                    setValue('institution', '');
                  }}
                />
              </FormField>
            )}
          />
        </div>
        <Controller
          control={control}
          name="institution"
          render={({ field }) => (
            <InstitutionField
              occupation={occupation}
              value={field.value}
              onChange={field.onChange}
              error={errors.institution}
            />
          )}
        />
        <Button type="submit" size="lg" loading={isSubmitting} className="mt-1">
          Đăng ký
        </Button>
      </form>
    </AuthLayout>
  );
}
