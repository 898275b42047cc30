import { useState } from 'react';
import { Clock } from 'lucide-react';
import { useNavigate } from 'react-router';
import { errorMessage } from '../../core/api';
import { useSession } from '../../core/session';
import { Alert, AlertDescription, AlertTitle, Button, toast } from '../../core/ui';
import { AuthLayout } from '../shared/AuthLayout';
import { AuthLink } from '../shared/AuthLink';
import { useStateEmail } from '../shared/navigationState';

const APPROVED = new Set(['approved', 'active']);

export function PendingApprovalScreen() {
  const email = useStateEmail();
  const navigate = useNavigate();
  const { session, refreshProfile, signOut } = useSession();
  const [checking, setChecking] = useState(false);

  const checkAgain = async () => {
    setChecking(true);
    try {
      const profile = await refreshProfile();
      if (profile?.status && APPROVED.has(profile.status)) {
        toast.success('Tài khoản đã được duyệt.');
        navigate('/', { replace: true });
      } else {
        toast.info('Tài khoản vẫn đang chờ duyệt.');
      }
    } catch (error) {
      toast.error(errorMessage(error, 'Không kiểm tra được trạng thái tài khoản.'));
    } finally {
      setChecking(false);
    }
  };

  return (
    <AuthLayout
      title="Đang chờ duyệt"
      description="Tài khoản của bạn đã được tạo và đang chờ quản trị viên phê duyệt."
      footer={
        <AuthLink
          to="/login"
          onClick={(event) => {
            if (!session) return;
            // The sign-in screen is for signed-out users; leaving the session would bounce back.
            event.preventDefault();
            void signOut().then(() => navigate('/login'));
          }}
        >
          Quay lại đăng nhập
        </AuthLink>
      }
    >
      <Alert>
        <Clock aria-hidden="true" />
        <AlertTitle>Chưa thể đăng nhập</AlertTitle>
        <AlertDescription>
          {email
            ? `Bạn sẽ nhận được email khi tài khoản ${email} được duyệt. Thời gian xử lý thường trong vòng một ngày làm việc.`
            : 'Bạn sẽ nhận được email khi tài khoản được duyệt. Thời gian xử lý thường trong vòng một ngày làm việc.'}
        </AlertDescription>
      </Alert>
      {session ? (
        <Button size="lg" loading={checking} onClick={() => void checkAgain()}>
          Kiểm tra lại
        </Button>
      ) : (
        <Button size="lg" onClick={() => navigate('/login')}>
          Thử đăng nhập lại
        </Button>
      )}
    </AuthLayout>
  );
}
