import { useCallback, useState } from 'react';
import { Navigate, useNavigate } from 'react-router';
import { useSession } from '../../core/session';
import { resendSignInCode, verifySignInCode } from '../api';
import { AuthLayout } from '../shared/AuthLayout';
import { AuthLink } from '../shared/AuthLink';
import { CodeForm } from '../shared/CodeForm';
import { useStateEmail } from '../shared/navigationState';
import { useCodeEntry } from '../shared/useCodeEntry';
import { codeFailure } from './signInErrors';

export function VerifyLoginScreen() {
  const email = useStateEmail();
  if (!email) return <Navigate to="/login" replace />;
  return <VerifyLogin email={email} />;
}

function VerifyLogin({ email }: { email: string }) {
  const navigate = useNavigate();
  const { signIn } = useSession();
  const [alert, setAlert] = useState<string | null>(null);

  const verify = useCallback(
    async (code: string) => {
      setAlert(null);
      try {
        signIn(await verifySignInCode(email, code));
      } catch (error) {
        const failure = codeFailure(error);
        if (failure.pendingApproval)
          navigate('/pending-approval', { replace: true, state: { email } });
        else setAlert(failure.message);
        return false;
      }
      navigate('/', { replace: true });
      return true;
    },
    [email, navigate, signIn],
  );
  const entry = useCodeEntry(verify);

  return (
    <AuthLayout
      title="Nhập mã xác thực"
      description={
        <>
          Chúng tôi đã gửi mã 6 chữ số tới{' '}
          <strong className="font-medium text-foreground">{email}</strong>.
        </>
      }
      footer={<AuthLink to="/login">Dùng email khác</AuthLink>}
    >
      <CodeForm
        entry={entry}
        alert={alert}
        submitLabel="Xác thực"
        onResend={() => resendSignInCode(email)}
      />
    </AuthLayout>
  );
}
