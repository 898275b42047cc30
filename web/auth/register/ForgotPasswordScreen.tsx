import { useCallback, useState } from 'react';
import { useForm } from 'react-hook-form';
import { zodResolver } from '@hookform/resolvers/zod';
import { useMutation } from '@tanstack/react-query';
import { useNavigate } from 'react-router';
import { z } from 'zod/mini';
import { ApiError, errorMessage } from '../../core/api';
import { FormField } from '../../core/kit';
import { Button, Input, toast } from '../../core/ui';
import { requestPasswordReset, resetPassword, verifyResetCode } from '../api';
import { AuthLayout } from '../shared/AuthLayout';
import { AuthLink } from '../shared/AuthLink';
import { CodeForm } from '../shared/CodeForm';
import { FormAlert } from '../shared/FormAlert';
import { useCodeEntry } from '../shared/useCodeEntry';
import { confirmationField, emailField, MISMATCH, newPasswordField } from '../shared/validation';
import { codeCheckFailure } from './VerifyEmailScreen';

// The step, the address and the reset token live only in this component: leaving the route
// forgets them, and the token never reaches the query cache (which is persisted to disk).
type Step =
  | { name: 'email' }
  | { name: 'code'; email: string }
  | { name: 'password'; email: string; resetToken: string };

export function ForgotPasswordScreen() {
  const [step, setStep] = useState<Step>({ name: 'email' });
  // Each step mounts afresh, so a return to the first step keeps nothing typed before.
  switch (step.name) {
    case 'email':
      return <EmailStep key="email" onSent={(email) => setStep({ name: 'code', email })} />;
    case 'code':
      return (
        <CodeStep
          email={step.email}
          onBack={() => setStep({ name: 'email' })}
          onVerified={(resetToken) => setStep({ name: 'password', email: step.email, resetToken })}
        />
      );
    case 'password':
      return (
        <PasswordStep
          email={step.email}
          resetToken={step.resetToken}
          onExpired={() => setStep({ name: 'email' })}
        />
      );
  }
}

const backToLogin = <AuthLink to="/login">Quay lại đăng nhập</AuthLink>;

const emailSchema = z.object({ email: emailField });

function EmailStep({ onSent }: { onSent: (email: string) => void }) {
  const [alert, setAlert] = useState<string | null>(null);
  const {
    register,
    handleSubmit,
    formState: { errors, isSubmitting },
  } = useForm<z.input<typeof emailSchema>, unknown, z.output<typeof emailSchema>>({
    resolver: zodResolver(emailSchema),
    defaultValues: { email: '' },
  });

  const onSubmit = async ({ email }: { email: string }) => {
    setAlert(null);
    try {
      await requestPasswordReset(email);
      onSent(email);
    } catch (error) {
      setAlert(errorMessage(error, 'Không gửi được yêu cầu.'));
    }
  };

  return (
    <AuthLayout
      title="Quên mật khẩu"
      description="Nhập email của bạn, chúng tôi sẽ gửi mã đặt lại mật khẩu."
      footer={backToLogin}
    >
      <form noValidate onSubmit={handleSubmit(onSubmit)} className="flex flex-col gap-5">
        <FormAlert message={alert} />
        <FormField label="Email" error={errors.email}>
          <Input
            {...register('email')}
            type="email"
            autoComplete="email"
            placeholder="ten@vidu.vn"
            autoFocus
          />
        </FormField>
        <Button type="submit" size="lg" loading={isSubmitting}>
          Gửi mã đặt lại
        </Button>
      </form>
    </AuthLayout>
  );
}

function CodeStep({
  email,
  onBack,
  onVerified,
}: {
  email: string;
  onBack: () => void;
  onVerified: (resetToken: string) => void;
}) {
  const [alert, setAlert] = useState<string | null>(null);
  // A mutation, not a query: its result is never written to the (persisted) cache.
  const { mutateAsync } = useMutation({
    mutationFn: (code: string) => verifyResetCode(email, code),
  });

  const verify = useCallback(
    async (code: string) => {
      setAlert(null);
      let token: string;
      try {
        token = await mutateAsync(code);
      } catch (error) {
        setAlert(codeCheckFailure(error));
        return false;
      }
      onVerified(token);
      return true;
    },
    [mutateAsync, onVerified],
  );
  const entry = useCodeEntry(verify);

  return (
    <AuthLayout
      title="Nhập mã đặt lại"
      description={
        <>
          Nếu <strong className="font-medium text-foreground">{email}</strong> tồn tại trong hệ
          thống, mã 6 chữ số đã được gửi tới hộp thư đó.
        </>
      }
      footer={
        <button
          type="button"
          onClick={onBack}
          className="font-medium text-primary underline-offset-4 hover:underline"
        >
          Dùng email khác
        </button>
      }
    >
      <CodeForm
        entry={entry}
        alert={alert}
        submitLabel="Xác thực mã"
        onResend={() => requestPasswordReset(email)}
      />
    </AuthLayout>
  );
}

const passwordSchema = z
  .object({ newPassword: newPasswordField, confirmPassword: confirmationField })
  .check(
    z.refine((form) => form.confirmPassword === '' || form.confirmPassword === form.newPassword, {
      message: MISMATCH,
      path: ['confirmPassword'],
    }),
  );

function PasswordStep({
  email,
  resetToken,
  onExpired,
}: {
  email: string;
  resetToken: string;
  onExpired: () => void;
}) {
  const navigate = useNavigate();
  const [alert, setAlert] = useState<string | null>(null);
  const {
    register,
    handleSubmit,
    formState: { errors, isSubmitting },
  } = useForm<z.input<typeof passwordSchema>, unknown, z.output<typeof passwordSchema>>({
    resolver: zodResolver(passwordSchema),
    defaultValues: { newPassword: '', confirmPassword: '' },
  });

  const onSubmit = async ({ newPassword }: { newPassword: string }) => {
    setAlert(null);
    try {
      await resetPassword(email, resetToken, newPassword);
    } catch (error) {
      if (error instanceof ApiError && error.statusCode === 422) {
        toast.error('Phiên đặt lại đã hết hạn. Vui lòng thử lại.');
        onExpired();
      } else {
        setAlert(errorMessage(error, 'Không đặt lại được mật khẩu.'));
      }
      return;
    }
    toast.success('Đặt lại mật khẩu thành công. Vui lòng đăng nhập.');
    navigate('/login', { replace: true });
  };

  return (
    <AuthLayout
      title="Mật khẩu mới"
      description="Chọn mật khẩu mới cho tài khoản của bạn."
      footer={backToLogin}
    >
      <form noValidate onSubmit={handleSubmit(onSubmit)} className="flex flex-col gap-5">
        <FormAlert message={alert} />
        <FormField label="Mật khẩu mới" error={errors.newPassword}>
          <Input
            {...register('newPassword')}
            type="password"
            autoComplete="new-password"
            autoFocus
          />
        </FormField>
        <FormField label="Xác nhận mật khẩu" error={errors.confirmPassword}>
          <Input {...register('confirmPassword')} type="password" autoComplete="new-password" />
        </FormField>
        <Button type="submit" size="lg" loading={isSubmitting}>
          Đặt lại mật khẩu
        </Button>
      </form>
    </AuthLayout>
  );
}
