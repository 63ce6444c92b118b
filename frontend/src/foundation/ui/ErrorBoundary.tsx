// Keeps a view that throws from taking the frame with it: the view's place shows the error state
// with "Try again", which mounts the view afresh, while everything outside it stays usable.
import { Component, Fragment, type ErrorInfo, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { AsyncStatusView } from './AsyncStatusView';

export interface ErrorBoundaryProps {
  /** Names the place in the one console report of a failure, e.g. "page". */
  label: string;
  /** Whenever this changes (the address, say), a failed view gets another try by itself. */
  resetKey?: unknown;
  /** What stands in the failed view's place; by default the error state with "Try again". */
  fallback?: (retry: () => void) => ReactNode;
  className?: string;
  children?: ReactNode;
}

interface ErrorBoundaryState {
  failed: boolean;
  /** Raised by each try, so the view mounts afresh. */
  attempt: number;
  resetKey: unknown;
}

export function FailedViewState({ onRetry, className }: { onRetry: () => void; className?: string }) {
  const { t } = useTranslation();
  return <AsyncStatusView status="error" onRetry={onRetry} retryLabel={t('common.tryAgain')} className={className} />;
}

export class ErrorBoundary extends Component<ErrorBoundaryProps, ErrorBoundaryState> {
  state: ErrorBoundaryState = { failed: false, attempt: 0, resetKey: this.props.resetKey };

  static getDerivedStateFromError(): Partial<ErrorBoundaryState> {
    return { failed: true };
  }

  static getDerivedStateFromProps(props: ErrorBoundaryProps, state: ErrorBoundaryState): Partial<ErrorBoundaryState> | null {
    if (Object.is(props.resetKey, state.resetKey)) return null;
    return { resetKey: props.resetKey, failed: false, attempt: state.failed ? state.attempt + 1 : state.attempt };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    const message = error instanceof Error ? error.message : String(error);
    console.error(`[${this.props.label}] a view failed and was replaced by its error state: ${message}`, error, info.componentStack ?? '');
  }

  retry = (): void => {
    this.setState((state) => ({ failed: false, attempt: state.attempt + 1 }));
  };

  render(): ReactNode {
    const { fallback, className, children } = this.props;
    if (this.state.failed) return fallback ? fallback(this.retry) : <FailedViewState onRetry={this.retry} className={className} />;
    return <Fragment key={this.state.attempt}>{children}</Fragment>;
  }
}
