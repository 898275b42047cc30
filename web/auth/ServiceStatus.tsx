import { useEffect, useState } from 'react';
import { checkServiceHealth } from '../core/health';

type Status = 'checking' | 'ready' | 'unreachable';

const LABELS: Record<Status, string> = {
  checking: 'Máy chủ: đang kiểm tra…',
  ready: 'Máy chủ: sẵn sàng',
  unreachable: 'Máy chủ: không kết nối được',
};

export function ServiceStatus() {
  const [status, setStatus] = useState<Status>('checking');

  useEffect(() => {
    const controller = new AbortController();
    checkServiceHealth(controller.signal).then(
      (ok) => setStatus(ok ? 'ready' : 'unreachable'),
      () => {
        if (!controller.signal.aborted) setStatus('unreachable');
      },
    );
    return () => controller.abort();
  }, []);

  return (
    <p role="status" data-status={status} className="text-sm text-neutral-500">
      {LABELS[status]}
    </p>
  );
}
