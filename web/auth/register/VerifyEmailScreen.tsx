import { useCallback, useState } from 'react';
import { Navigate, useNavigate } from 'react-router';
import { ApiError, errorMessage } from '../../core/api';
import { toast } from '../../core/ui';
import { resendVerification, verifyEmail } from '../api';
import { AuthLayout } from '../shared/AuthLayout';
import { AuthLink } from '../shared/AuthLink';
import { CodeForm } from '../shared/CodeForm';
import { useStateEmail } from '../shared/navigationState';
import { useCodeEntry } from '../shared/useCodeEntry';

/** The text for a failed code check on the signed-out forms. */
export function codeCheckFailure(error: unknown): string {
  if (error instanceof ApiError && error.statusCode === 422) {
    return 'Mã xác thực không đúng hoặc đã hết hạn.';
  }
  return errorMessage(error, 'Xác thực thất bại.');
}

export function VerifyEmailScreen() {
  const email = useStateEmail();
  if (!email) return <Navigate to="/register" replace />;
  return <VerifyEmail email={email} />;
}

function VerifyEmail({ email }: { email: string }) {
  const navigate = useNavigate();
  const [alert, setAlert] = useState<string | null>(null);

  const verify = useCallback(
    async (code: string) => {
      setAlert(null);
      let status: string | undefined;
      try {
        status = await verifyEmail(email, code);
      } catch (error) {
        setAlert(codeCheckFailure(error));
        return false;
      }
      if (status === 'approved' || status === 'active') {
        toast.success('Email đã xác thực. Tài khoản của bạn được duyệt tự động.');
        navigate('/login', { replace: true });
      } else {
        navigate('/pending-approval', { replace: true, state: { email } });
      }
      return true;
    },
    [email, navigate],
  );
  const entry = useCodeEntry(verify);

  return (
    <AuthLayout
      title="Xác thực email"
      description={
        <>
          Nhập mã 6 chữ số chúng tôi đã gửi tới{' '}
          <strong className="font-medium text-foreground">{email}</strong>.
        </>
      }
      footer={<AuthLink to="/login">Quay lại đăng nhập</AuthLink>}
    >
      <CodeForm
        entry={entry}
        alert={alert}
        submitLabel="Xác thực email"
        onResend={() => resendVerification(email)}
        note="Không nhận được mã? Kiểm tra thư mục spam trước khi gửi lại."
      />
    </AuthLayout>
  );
}
