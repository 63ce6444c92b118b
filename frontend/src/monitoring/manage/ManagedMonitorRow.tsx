import { Loader2, MessageSquare, Settings2, Trash2, UserMinus } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { monitorOverviewPath, monitorSettingsPath } from '../../foundation/frame/monitorPaths';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { formatRelativeTime } from '../../foundation/time/formatTime';
import { IconButton } from '../../foundation/ui/Button';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { sourceCount, type Monitor } from '../api/monitorRecords';
import { createPhase } from '../create/createModel';
import type { FeedbackInit } from '../feedback/feedbackRules';
import { managedMonitorBadge } from './manageRows';

export const MANAGE_FEEDBACK_HOURS = 2160;

export interface ManagedMonitorRowProps {
  monitor: Monitor;
  deleting: boolean;
  /** Another row's removal runs: this row's waits for it. */
  waiting: boolean;
  first: boolean;
  onDelete: (id: string, title: string) => void;
  onUnsubscribe: (id: string, title: string) => void;
  onFeedback: (init: FeedbackInit) => void;
}

const ACTION_LINK =
  'inline-flex items-center justify-center rounded-md p-1 text-vel-muted transition-colors hover:bg-vel-surface-high/60 hover:text-vel-text';

export function ManagedMonitorRow({ monitor, deleting, waiting, first, onDelete, onUnsubscribe, onFeedback }: ManagedMonitorRowProps) {
  const { t } = useTranslation();
  const zone = useSessionStore((state) => state.user?.timeZone);
  const official = Boolean(monitor.isOfficial);
  const lastActive = monitor.metrics?.lastActivityAt || monitor.updatedAt;
  const removeLabel = t(deleting ? 'common.deleting' : official ? 'monitors.official.unsubscribe' : 'common.delete');
  const RemoveGlyph = official ? UserMinus : Trash2;

  return (
    <li data-monitor-id={monitor.id} className={mergeClassNames('grid grid-cols-[4.5rem_minmax(0,1fr)] gap-x-3 py-3', !first && 'border-t border-vel-border/20')}>
      <span className="tex-paper mt-1 max-w-full self-start justify-self-start truncate rounded-sm px-1.5 py-0.5 font-mono text-[11px] text-vel-muted">
        {managedMonitorBadge(monitor, t)}
      </span>
      <div className="min-w-0">
        <div className="flex items-center gap-2">
          <Link
            to={monitorOverviewPath(monitor.id)}
            title={monitor.title}
            className="min-w-16 flex-1 truncate font-serif text-[18px] text-vel-text hover:underline"
          >
            {monitor.title}
          </Link>
          {createPhase(monitor) === 'creating' && (
            <span role="status" className="flex max-w-[45%] min-w-0 items-center gap-1 text-xs text-vel-muted">
              <Loader2 aria-hidden="true" size={12} className="shrink-0 animate-spin" />
              <span className="truncate">{t('monitors.baseline.pending')}</span>
            </span>
          )}
          <span className="flex shrink-0 items-center gap-1">
            <Link to={monitorSettingsPath(monitor.id)} aria-label={t('monitors.settings')} title={t('monitors.settings')} className={ACTION_LINK}>
              <Settings2 aria-hidden="true" size={16} />
            </Link>
            <IconButton
              aria-label={t('feedback.monitorQuality.actionShort')}
              title={t('feedback.monitorQuality.actionShort')}
              onClick={() =>
                onFeedback({
                  monitorId: monitor.id,
                  subjectType: 'monitor_overall',
                  sourceSurface: 'monitor_overall',
                  recentHours: MANAGE_FEEDBACK_HOURS,
                })
              }
            >
              <MessageSquare aria-hidden="true" size={16} />
            </IconButton>
            <IconButton
              aria-label={removeLabel}
              title={waiting ? t('monitors.removalBusy') : removeLabel}
              busy={deleting}
              aria-disabled={waiting || undefined}
              onClick={() => {
                if (!waiting) (official ? onUnsubscribe : onDelete)(monitor.id, monitor.title);
              }}
              className={deleting || waiting ? 'disabled:cursor-wait' : 'enabled:hover:text-vel-danger'}
            >
              {deleting ? <Loader2 aria-hidden="true" size={16} className="animate-spin" /> : <RemoveGlyph aria-hidden="true" size={16} />}
            </IconButton>
          </span>
        </div>
        <p className="mt-0.5 text-xs text-vel-muted">
          {sourceCount(monitor)} {t('monitors.col.sources')}
          {lastActive && ` · ${formatRelativeTime(lastActive, zone)}`}
        </p>
      </div>
    </li>
  );
}
