import { useState } from 'react';
import { useForm } from 'react-hook-form';
import { zodResolver } from '@hookform/resolvers/zod';
import { LogOut, ShieldAlert } from 'lucide-react';
import { useNavigate } from 'react-router';
import { z } from 'zod/mini';
import { ApiError, errorMessage } from '../../core/api';
import { FormField, Panel } from '../../core/kit';
import { useSession } from '../../core/session';
import { Alert, AlertDescription, AlertTitle, Button, toast } from '../../core/ui';
import { changePassword } from './api';
import { FormAlert } from '../shared/FormAlert';
import { PasswordInput } from '../shared/PasswordInput';
import { confirmationField, MISMATCH, newPasswordField } from '../shared/validation';

export const passwordChangeSchema = z
  .object({
    currentPassword: z.string().check(z.minLength(1, 'Vui lòng nhập mật khẩu hiện tại')),
    newPassword: newPasswordField,
    confirmPassword: confirmationField,
  })
  .check(
    z.superRefine((form, ctx) => {
      if (form.currentPassword !== '' && form.newPassword === form.currentPassword) {
        ctx.addIssue({
          code: 'custom',
          message: 'Mật khẩu mới phải khác mật khẩu hiện tại',
          path: ['newPassword'],
        });
      }
      if (form.confirmPassword !== '' && form.confirmPassword !== form.newPassword) {
        ctx.addIssue({ code: 'custom', message: MISMATCH, path: ['confirmPassword'] });
      }
    }),
  );

type PasswordForm = z.input<typeof passwordChangeSchema>;

/** Long enough to be read: the user is about to land on the sign-in screen. */
export const SIGNED_OUT_TOAST_MS = 8000;

function changeFailure(error: unknown): string {
  if (error instanceof ApiError && error.statusCode === 401) return 'Mật khẩu hiện tại không đúng.';
  return errorMessage(error, 'Không đổi được mật khẩu.');
}

export function SecurityTab() {
  const navigate = useNavigate();
  const { signOut } = useSession();
  const [alert, setAlert] = useState<string | null>(null);
  const {
    register,
    handleSubmit,
    formState: { errors, isSubmitting },
  } = useForm<PasswordForm, unknown, z.output<typeof passwordChangeSchema>>({
    resolver: zodResolver(passwordChangeSchema),
    defaultValues: { currentPassword: '', newPassword: '', confirmPassword: '' },
  });

  const onSubmit = async ({ currentPassword, newPassword }: PasswordForm) => {
    setAlert(null);
    try {
      await changePassword(currentPassword, newPassword);
    } catch (error) {
      const message = changeFailure(error);
      setAlert(message);
      toast.error(message);
      return;
    }
    await signOut();
    toast.success(
      'Đã đổi mật khẩu. Mọi thiết bị đã bị đăng xuất — vui lòng đăng nhập lại bằng mật khẩu mới.',
      { duration: SIGNED_OUT_TOAST_MS },
    );
    navigate('/login', { replace: true });
  };

  return (
    <Panel title="Đổi mật khẩu" description="Mật khẩu mới cần có từ 8 đến 128 ký tự.">
      <form noValidate onSubmit={handleSubmit(onSubmit)} className="grid max-w-lg gap-4">
        <Alert>
          <ShieldAlert aria-hidden="true" />
          <AlertTitle>Bạn sẽ bị đăng xuất khỏi mọi thiết bị</AlertTitle>
          <AlertDescription>
            Sau khi đổi mật khẩu, tất cả phiên đăng nhập — kể cả phiên hiện tại — sẽ bị thu hồi. Bạn
            cần đăng nhập lại bằng mật khẩu mới.
          </AlertDescription>
        </Alert>
        <FormAlert message={alert} />
        <FormField label="Mật khẩu hiện tại" error={errors.currentPassword}>
          <PasswordInput {...register('currentPassword')} autoComplete="current-password" />
        </FormField>
        <FormField label="Mật khẩu mới" hint="Ít nhất 8 ký tự." error={errors.newPassword}>
          <PasswordInput {...register('newPassword')} autoComplete="new-password" />
        </FormField>
        <FormField label="Xác nhận mật khẩu mới" error={errors.confirmPassword}>
          <PasswordInput {...register('confirmPassword')} autoComplete="new-password" />
        </FormField>
        <div className="flex justify-end border-t pt-4">
          <Button type="submit" loading={isSubmitting}>
            {!isSubmitting && <LogOut aria-hidden="true" />}
            Đổi mật khẩu và đăng xuất
          </Button>
        </div>
      </form>
    </Panel>
  );
}
