// The body of one monitor's overview once its intelligence is loaded.
import { Clock, MessageSquare } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { decisionsPath, developmentsPath, evidencePath } from '../../foundation/frame/monitorPaths';
import { formatRelativeTime } from '../../foundation/time/formatTime';
import type { Monitor, MonitorIntelligence } from '../api/monitorRecords';
import { CoverageEmptyNotice, CreateHints, CreationStatusLine } from '../create/CreationNotices';
import { sourceCount } from '../api/monitorRecords';
import { MonitorTags } from './MonitorTags';
import { buildMonitorTags } from './monitorTags';
import { OverviewBrief } from './OverviewBrief';
import { OverviewDevelopments } from './OverviewDevelopments';
import { isCoverageEmpty, keyChanges, lastUpdatedAt } from './overviewDerived';
import type { OverviewData } from './useOverviewData';

export interface OverviewPanelProps {
  monitor: Monitor;
  intelligence: MonitorIntelligence;
  data: OverviewData;
  zone: string;
  onFeedback: (sourceRequest: boolean) => void;
}

const NAV_LINK = 'shrink-0 text-sm font-semibold text-vel-text hover:text-vel-accent';

function OverviewNav({ monitor, intelligence, gateCount, onFeedback }: {
  monitor: Monitor;
  intelligence: MonitorIntelligence;
  gateCount: number | null;
  onFeedback: () => void;
}) {
  const { t } = useTranslation();
  return (
    <nav
      aria-label={t('monitors.overviewMetaNav')}
      className="flex items-center gap-4 overflow-x-auto [scrollbar-width:none] md:flex-wrap md:overflow-visible"
    >
      <Link to={developmentsPath(monitor.id)} className={NAV_LINK}>
        {t('monitors.developments.tab')}
      </Link>
      <Link to={decisionsPath(monitor.id)} className={NAV_LINK}>
        {t('monitors.gateDecisions.tab')}
        {gateCount !== null && gateCount > 0 && (
          <span className="ml-1 font-normal text-vel-muted">{t('monitors.gateDecisions.entryCount24h', { count: gateCount })}</span>
        )}
      </Link>
      {intelligence.intelligenceReady === true && (
        <Link to={evidencePath(monitor.id)} className={NAV_LINK}>
          {t('monitors.evidenceLibrary')}
          <span className="ml-1 font-normal text-vel-muted">· {sourceCount(monitor)}</span>
        </Link>
      )}
      <button type="button" onClick={onFeedback} className="flex shrink-0 items-center gap-1 text-sm text-vel-muted hover:text-vel-text">
        <MessageSquare aria-hidden="true" size={14} />
        {t('feedback.monitorQuality.actionShort')}
      </button>
    </nav>
  );
}

export function OverviewPanel({ monitor, intelligence, data, zone, onFeedback }: OverviewPanelProps) {
  const { t } = useTranslation();
  const { developments } = data;
  const coverageEmpty = isCoverageEmpty(intelligence, developments, monitor);
  return (
    <div className="flex min-h-0 flex-1 flex-col gap-4">
      {monitor.createStatus === 'processing' && (
        <CreationStatusLine createStep={monitor.createStep} createStatus={monitor.createStatus} />
      )}
      <CreateHints hints={monitor.createHints} />
      <p className="flex items-center gap-1.5 text-xs text-vel-muted">
        <Clock aria-hidden="true" size={12} />
        {t('monitors.lastUpdated', { time: formatRelativeTime(lastUpdatedAt(intelligence, developments, monitor), zone) })}
      </p>
      <OverviewNav monitor={monitor} intelligence={intelligence} gateCount={data.gateCount} onFeedback={() => onFeedback(false)} />
      {monitor.description && <p className="text-sm leading-relaxed text-vel-muted">{monitor.description}</p>}
      <MonitorTags tags={buildMonitorTags(monitor.entities, monitor.keywords)} />
      {coverageEmpty ? (
        <CoverageEmptyNotice onFeedbackClick={() => onFeedback(true)} />
      ) : (
        <div className="grid min-h-0 flex-1 gap-6 xl:grid-cols-[minmax(0,1fr)_minmax(0,1fr)]">
          <OverviewDevelopments
            monitor={monitor}
            developments={developments}
            total={data.total}
            zone={zone}
            sortMode={data.sortMode}
            listSortMode={data.developmentsSortMode}
            onSortChange={data.setSortMode}
          />
          <div className="border-t border-dashed border-vel-border/40 pt-6 xl:border-t-0 xl:border-l xl:pt-0 xl:pl-6">
            <OverviewBrief monitor={monitor} intelligence={intelligence} keyChanges={keyChanges(developments, intelligence)} />
          </div>
        </div>
      )}
    </div>
  );
}
