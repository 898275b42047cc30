import { Component, type ErrorInfo, type ReactNode } from 'react';
import { ErrorPanel } from '../kit/panels';

interface Props {
  /** A new key (the path) clears a caught error. */
  resetKey: string;
  children: ReactNode;
}

interface State {
  error: Error | null;
  key: string;
}

/** Keeps a failing screen inside the layout, so header and navigation stay usable. */
export class RouteErrorBoundary extends Component<Props, State> {
  override state: State = { error: null, key: this.props.resetKey };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { error: error instanceof Error ? error : new Error(String(error)) };
  }

  static getDerivedStateFromProps(props: Props, state: State): Partial<State> | null {
    if (props.resetKey === state.key) return null;
    return { error: null, key: props.resetKey };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('Shell caught a render error', error, info.componentStack);
  }

  override render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <div className="mx-auto w-full max-w-2xl px-4 py-10 md:px-6">
        <ErrorPanel
          message={error.message || 'Không tải được nội dung trang này.'}
          onRetry={() => this.setState({ error: null })}
        />
      </div>
    );
  }
}
