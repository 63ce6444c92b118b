// The overview's developments column: the latest 90 days on the timeline.
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { developmentsPath } from '../../foundation/frame/monitorPaths';
import type { Development, Monitor } from '../api/monitorRecords';
import { CatchingUpNotice } from '../create/CreationNotices';
import { baselineEmptyTitleKey, isCatchingUp } from '../create/createModel';
import { DevelopmentSortToggle } from '../timeline/DevelopmentSortToggle';
import { DevelopmentTimeline } from '../timeline/DevelopmentTimeline';
import type { DevelopmentSortMode } from '../timeline/developmentTimes';
import { DevelopmentListSkeleton } from './OverviewSkeleton';

export interface OverviewDevelopmentsProps {
  monitor: Monitor;
  developments: Development[] | null;
  total: number;
  zone: string;
  sortMode: DevelopmentSortMode;
  /** The order the developments came in, which the timeline follows. */
  listSortMode: DevelopmentSortMode;
  onSortChange: (mode: DevelopmentSortMode) => void;
}

export function OverviewDevelopments({ monitor, developments, total, zone, sortMode, listSortMode, onSortChange }: OverviewDevelopmentsProps) {
  const { t } = useTranslation();
  const catchingUp = isCatchingUp(monitor.baselineStatus);
  let body;
  if (developments === null) {
    body = <DevelopmentListSkeleton count={3} />;
  } else if (developments.length === 0) {
    body = (
      <div className="flex flex-col gap-2">
        <p className="text-sm text-vel-muted">{t(baselineEmptyTitleKey(monitor.baselineStatus))}</p>
        {catchingUp && <CatchingUpNotice />}
      </div>
    );
  } else {
    body = (
      <>
        {catchingUp && <CatchingUpNotice />}
        <DevelopmentTimeline
          items={developments}
          monitorId={monitor.id}
          monitorTitle={monitor.title}
          timeZone={zone}
          sortMode={listSortMode}
          truncatedTotal={total > developments.length ? total : null}
        />
      </>
    );
  }
  return (
    <section aria-label={t('monitors.developments.tab')} className="flex min-h-0 min-w-0 flex-col gap-3">
      <div className="flex flex-wrap items-baseline gap-x-3 gap-y-1">
        <h2 className="font-serif text-base font-semibold text-vel-text">{t('monitors.developments.tab')}</h2>
        <span className="text-xs text-vel-muted">{t('monitors.narrativeWindow30d')}</span>
        {/* In a narrow column the link goes under the sort switch rather than breaking its words. */}
        <span className="ml-auto flex flex-wrap items-center justify-end gap-x-4 gap-y-1">
          {developments && developments.length > 0 && <DevelopmentSortToggle mode={sortMode} onChange={onSortChange} />}
          <Link to={developmentsPath(monitor.id)} className="text-xs font-semibold text-vel-accent wrap-normal hover:underline">
            {t('monitors.viewAllDevelopments')}
          </Link>
        </span>
      </div>
      <div className="min-h-0 overflow-y-auto">{body}</div>
    </section>
  );
}
