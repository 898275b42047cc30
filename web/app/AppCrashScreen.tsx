import { useRouteError } from 'react-router';
import { ErrorPanel } from '../core/kit';

/** Last resort when something outside a layout fails to render. */
export function AppCrashScreen() {
  const error = useRouteError();
  console.error('Shell caught a render error', error);
  const message = error instanceof Error && error.message ? error.message : undefined;
  return (
    <div className="flex min-h-svh items-center justify-center bg-background p-6">
      <ErrorPanel
        className="w-full max-w-lg"
        message={message ?? 'Không tải được nội dung trang này.'}
        onRetry={() => window.location.reload()}
      />
    </div>
  );
}
