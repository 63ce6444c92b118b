import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { mergeClassNames } from './mergeClassNames';
import { useRetryFocus } from './retryFocus';

export type AsyncStatus = 'initialLoading' | 'error' | 'empty' | 'refreshing' | 'ready';

export interface AsyncStatusViewProps {
  status: AsyncStatus;
  error?: string | null;
  emptyTitle?: ReactNode;
  emptyHint?: ReactNode;
  onRetry?: () => void;
  /** The retry button's text; "workspace.retry" unless given. */
  retryLabel?: ReactNode;
  showRefreshingBar?: boolean;
  className?: string;
  children?: ReactNode;
}

function hasChildren(children: ReactNode): boolean {
  return children !== undefined && children !== null && typeof children !== 'boolean';
}

/**
 * A list area in its loading, error, empty or ready state. The area itself can hold the focus: it
 * takes it from the Retry button it replaces.
 */
export function AsyncStatusView({
  status,
  error,
  emptyTitle,
  emptyHint,
  onRetry,
  retryLabel,
  showRefreshingBar = true,
  className,
  children,
}: AsyncStatusViewProps) {
  const { t } = useTranslation();
  const { view, press, watch } = useRetryFocus<HTMLDivElement>();
  const area = { ref: view, tabIndex: -1 };
  const centred = 'flex min-h-0 flex-1 flex-col items-center justify-center text-center outline-none';

  if (status === 'initialLoading') {
    return (
      <div {...area} className={mergeClassNames(centred, 'text-sm text-vel-muted', className)}>
        {t('common.loading')}
      </div>
    );
  }

  if (status === 'error' && !hasChildren(children)) {
    return (
      <div {...area} className={mergeClassNames(centred, 'gap-3 text-sm', className)}>
        <p className="text-vel-danger">{error || t('common.loadFailed')}</p>
        {onRetry && (
          <button
            type="button"
            onClick={press(onRetry)}
            {...watch}
            className="rounded-md border border-vel-accent/40 px-3 py-1 text-xs text-vel-accent hover:bg-vel-accent/10"
          >
            {retryLabel ?? t('workspace.retry')}
          </button>
        )}
      </div>
    );
  }

  if (status === 'empty') {
    return (
      <div {...area} className={mergeClassNames(centred, 'gap-1 py-12', className)}>
        {/* Rows may be held and filtered out: an error about them stays in sight. */}
        {error && <p className="mb-2 text-xs text-vel-danger">{error}</p>}
        <p className="text-sm text-vel-muted">{emptyTitle ?? t('workspace.empty')}</p>
        {emptyHint !== undefined && emptyHint !== null && (
          <p className="max-w-[24rem] text-xs text-vel-muted">{emptyHint}</p>
        )}
      </div>
    );
  }

  return (
    <div {...area} className={mergeClassNames('flex min-h-0 flex-1 flex-col outline-none', className)}>
      {status === 'refreshing' && showRefreshingBar && (
        <div
          aria-hidden="true"
          data-testid="refreshing-bar"
          className="relative h-0.5 w-full shrink-0 overflow-hidden bg-vel-accent/15"
        >
          <span className="absolute inset-y-0 left-0 w-1/3 animate-pulse bg-vel-accent/70" />
        </div>
      )}
      {error && status !== 'error' && <p className="text-xs text-vel-danger">{error}</p>}
      {children}
    </div>
  );
}
