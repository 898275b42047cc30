import { Component, useState, type ErrorInfo, type ReactNode } from 'react';
import { errorMessage } from '../api/translate';
import { retryFailedScreens } from '../lazyScreen';
import { ErrorPanel } from '../kit/panels';
import { Button } from '../ui/Button';
import { cn } from '../ui/cn';

export const CRASH_FALLBACK = 'Không tải được nội dung trang này.';

/** The technical text of a failure, for the console and for whoever is asked to help. */
export function crashDetail(error: unknown, componentStack?: string | null): string {
  const head =
    error instanceof Error
      ? `${error.name}: ${error.message}\n${error.stack ?? ''}`
      : (() => {
          try {
            return JSON.stringify(error) ?? String(error);
          } catch {
            return String(error);
          }
        })();
  return [head.trim(), componentStack?.trim()].filter(Boolean).join('\n\n');
}

/**
 * The panel of a screen that could not be shown: Vietnamese text only (a service message when the
 * failure came from the service, else the fallback), with the technical detail folded away and
 * copyable, never in the sentence itself.
 */
export function CrashPanel({
  error,
  detail,
  onRetry,
  className,
}: {
  error: unknown;
  detail: string;
  onRetry: () => void;
  className?: string;
}) {
  return (
    <div className={cn('flex flex-col gap-3', className)}>
      <ErrorPanel message={errorMessage(error, CRASH_FALLBACK)} onRetry={onRetry} />
      <CrashDetails detail={detail} />
    </div>
  );
}

function CrashDetails({ detail }: { detail: string }) {
  const [copied, setCopied] = useState<'idle' | 'done' | 'failed'>('idle');
  const copy = () => {
    const clipboard = typeof navigator !== 'undefined' ? navigator.clipboard : undefined;
    if (!clipboard) {
      setCopied('failed');
      return;
    }
    clipboard.writeText(detail).then(
      () => setCopied('done'),
      () => setCopied('failed'),
    );
  };
  return (
    <details className="rounded-md border px-3 py-2 text-sm text-muted-foreground">
      <summary className="cursor-pointer select-none">Chi tiết kỹ thuật</summary>
      <div className="mt-2 flex flex-col gap-2">
        <pre className="max-h-60 overflow-auto text-xs break-all whitespace-pre-wrap">{detail}</pre>
        <div className="flex items-center gap-2">
          <Button variant="outline" size="sm" onClick={copy}>
            Sao chép chi tiết
          </Button>
          <span aria-live="polite">
            {copied === 'done'
              ? 'Đã sao chép.'
              : copied === 'failed'
                ? 'Không sao chép được, hãy chọn và sao chép đoạn trên.'
                : ''}
          </span>
        </div>
      </div>
    </details>
  );
}

interface Props {
  /** A new key (the path) clears a caught error. */
  resetKey: string;
  children: ReactNode;
}

interface State {
  error: unknown;
  componentStack: string | null;
  key: string;
}

/** Keeps a failing screen inside the layout, so header and navigation stay usable. */
export class RouteErrorBoundary extends Component<Props, State> {
  override state: State = { error: null, componentStack: null, key: this.props.resetKey };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { error: error ?? new Error('unknown render failure'), componentStack: null };
  }

  static getDerivedStateFromProps(props: Props, state: State): Partial<State> | null {
    if (props.resetKey === state.key) return null;
    if (state.error) retryFailedScreens();
    return { error: null, componentStack: null, key: props.resetKey };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('Shell caught a render error', error, info.componentStack);
    this.setState({ componentStack: info.componentStack ?? null });
  }

  override render() {
    const { error, componentStack } = this.state;
    if (!error) return this.props.children;
    return (
      <div className="mx-auto w-full max-w-2xl px-4 py-10 md:px-6">
        <CrashPanel
          error={error}
          detail={crashDetail(error, componentStack)}
          onRetry={() => {
            // A screen whose chunk did not arrive (no connection) downloads again.
            retryFailedScreens();
            this.setState({ error: null, componentStack: null });
          }}
        />
      </div>
    );
  }
}
