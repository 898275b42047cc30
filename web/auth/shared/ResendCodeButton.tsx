import { useState } from 'react';
import { RotateCw } from 'lucide-react';
import { ApiError, errorMessage } from '../../core/api';
import { Button, toast } from '../../core/ui';
import { useCountdown } from './useCountdown';

export const RESEND_WAIT_SECONDS = 60;

export interface ResendCodeButtonProps {
  onResend: () => Promise<unknown>;
  disabled?: boolean;
}

function resendFailure(error: unknown): string {
  if (error instanceof ApiError && error.statusCode === 429) {
    return 'Bạn đã yêu cầu quá nhiều lần. Vui lòng đợi một phút.';
  }
  return errorMessage(error, 'Không gửi lại được mã.');
}

export function ResendCodeButton({ onResend, disabled = false }: ResendCodeButtonProps) {
  const [sending, setSending] = useState(false);
  const { remaining, running, start } = useCountdown(RESEND_WAIT_SECONDS);

  const resend = async () => {
    setSending(true);
    try {
      await onResend();
      toast.success('Đã gửi lại mã xác thực. Vui lòng kiểm tra hộp thư.');
    } catch (error) {
      toast.error(resendFailure(error));
    } finally {
      setSending(false);
      // Every attempt counts, so a refused one cannot be hammered either.
      start();
    }
  };

  return (
    <Button
      variant="ghost"
      className="w-full text-muted-foreground"
      disabled={disabled || sending || running}
      loading={sending}
      onClick={() => void resend()}
    >
      {!sending && <RotateCw aria-hidden="true" />}
      {running ? `Gửi lại mã sau ${remaining}s` : 'Gửi lại mã'}
    </Button>
  );
}
