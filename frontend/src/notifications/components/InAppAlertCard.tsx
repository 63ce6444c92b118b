import { Bell, X } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import type { InAppAlert } from '../stores/useInAppAlertStore';

// Written out whole so the style sheet's scanner finds them.
function severityBorder(severity: string): string {
  if (severity === 'high' || severity === 'critical') return 'border-vel-danger/40';
  if (severity === 'low') return 'border-vel-border/35';
  return 'border-vel-accent/35';
}

export interface InAppAlertCardProps {
  alert: InAppAlert;
  onView(alert: InAppAlert): void;
  onDismiss(alert: InAppAlert): void;
}

/** One live notification: its monitor, title and text, with View and Dismiss. */
export function InAppAlertCard({ alert, onView, onDismiss }: InAppAlertCardProps) {
  const { t } = useTranslation();
  const title = alert.title.trim();
  const body = alert.body.trim();
  const monitorTitle = alert.monitorTitle.trim();
  const showBody = body !== '' && body !== title && body !== monitorTitle;
  const dismissLabel = t('notifications.alert.dismiss');

  return (
    <article
      role="status"
      aria-live="polite"
      data-testid="in-app-alert"
      data-alert-id={alert.id}
      className={mergeClassNames(
        'pointer-events-auto relative w-[min(24rem,calc(100vw-2rem))] rounded-lg border bg-vel-surface p-4 text-vel-text shadow-lg',
        severityBorder(alert.severity),
      )}
    >
      <button
        type="button"
        onClick={() => onDismiss(alert)}
        aria-label={dismissLabel}
        title={dismissLabel}
        className="absolute top-2 right-2 rounded p-1 text-vel-muted hover:bg-vel-bg hover:text-vel-text"
      >
        <X aria-hidden="true" size={14} />
      </button>
      <div className="flex gap-3">
        <span className="flex size-8 shrink-0 items-center justify-center rounded-full bg-vel-accent/10 text-vel-accent">
          <Bell aria-hidden="true" size={16} />
        </span>
        <div className="min-w-0 flex-1 pr-5">
          <p className="truncate text-[11px] text-vel-muted">
            {t('notifications.alert.badge')}
            {monitorTitle !== '' && ` · ${monitorTitle}`}
          </p>
          <h3 className="mt-0.5 line-clamp-3 text-sm font-semibold wrap-anywhere">{alert.title}</h3>
          {showBody && <p className="mt-1 line-clamp-3 text-[13px] whitespace-pre-line text-vel-muted wrap-anywhere">{alert.body}</p>}
          <div className="mt-3 flex gap-2">
            <button
              type="button"
              onClick={() => onView(alert)}
              className="rounded-md bg-vel-accent px-3 py-1.5 text-xs font-medium text-vel-on-accent hover:opacity-90"
            >
              {t('notifications.alert.view')}
            </button>
            <button
              type="button"
              onClick={() => onDismiss(alert)}
              className="rounded-md border border-vel-border px-3 py-1.5 text-xs text-vel-text hover:bg-vel-bg"
            >
              {dismissLabel}
            </button>
          </div>
        </div>
      </div>
    </article>
  );
}
