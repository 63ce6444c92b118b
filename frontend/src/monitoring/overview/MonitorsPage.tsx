// "/app/monitors": one monitor at a glance, picked by the query, the remembered monitor or the
// newest one.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useSearchParams } from 'react-router';
import { useUserTimeZone } from '../../foundation/session/useUserTimeZone';
import { BoardPanel } from '../../foundation/ui/BoardPanel';
import { buttonClassNames } from '../../foundation/ui/Button';
import { useWorkspaceLayoutStore } from '../../foundation/workspace/useWorkspaceLayoutStore';
import { CreateHints, CreationStatusLine } from '../create/CreationNotices';
import { MonitorQualityFeedbackDialog } from '../feedback/MonitorQualityFeedbackDialog';
import type { FeedbackInit } from '../feedback/feedbackRules';
import { MonitorShareButton } from '../share/MonitorShareButton';
import { useWorkspaceOutlet } from '../workspace/workspaceOutlet';
import { OverviewPanel } from './OverviewPanel';
import { OverviewSkeleton } from './OverviewSkeleton';
import { chooseMonitor } from './overviewDerived';
import { OVERVIEW_WINDOW_HOURS, useOverviewData } from './useOverviewData';

const MANAGE_PATH = '/app/monitors/manage';

function ManageLink() {
  const { t } = useTranslation();
  return (
    <Link to={MANAGE_PATH} className={buttonClassNames('outline', 'sm')}>
      {t('monitors.openManage')}
    </Link>
  );
}

function ErrorLine({ text }: { text: string }) {
  return text ? (
    <p role="alert" className="px-6 pt-4 text-sm text-vel-danger sm:px-8">
      {text}
    </p>
  ) : null;
}

export function MonitorsPage() {
  const { t } = useTranslation();
  const zone = useUserTimeZone();
  const { rows, setRows, listLoading, listError } = useWorkspaceOutlet();
  const [params, setParams] = useSearchParams();
  const lastMonitorId = useWorkspaceLayoutStore((state) => state.lastMonitorId);
  const rememberMonitorId = useWorkspaceLayoutStore((state) => state.rememberMonitorId);
  const queryId = params.get('monitor') || null;
  const { shownId, candidates, invalid } = chooseMonitor(rows, queryId, lastMonitorId);
  const monitor = shownId ? rows?.find((row) => row.id === shownId) : undefined;
  const data = useOverviewData(shownId, monitor, rows, setRows);
  const [feedback, setFeedback] = useState<{ open: boolean; init: FeedbackInit | null }>({ open: false, init: null });

  useEffect(() => {
    if (queryId || !shownId) return;
    setParams(
      (current) => {
        const next = new URLSearchParams(current);
        next.set('monitor', shownId);
        return next;
      },
      { replace: true },
    );
  }, [queryId, shownId, setParams]);

  useEffect(() => {
    if (shownId) rememberMonitorId(shownId);
  }, [shownId, rememberMonitorId]);

  const errorText = listError || data.loadError;

  if (listLoading) return <p className="p-10 text-center text-sm text-vel-muted">{t('common.loading')}</p>;

  if (candidates.length === 0 && !monitor) {
    return (
      <section className="flex flex-col items-center gap-3 p-10 text-center">
        {errorText && <p className="text-sm text-vel-danger">{errorText}</p>}
        <h1 className="font-serif text-lg font-semibold text-vel-text">{t(invalid ? 'monitors.invalidId' : 'home.noMonitors')}</h1>
        <p className="max-w-md text-sm text-vel-muted">{t('monitors.emptyOverviewDesc')}</p>
        <ManageLink />
      </section>
    );
  }

  if (invalid) {
    return (
      <section className="flex flex-col items-start gap-3 p-8">
        <p className="text-sm text-vel-danger">{t('monitors.invalidId')}</p>
        <ManageLink />
      </section>
    );
  }

  const openFeedback = (sourceRequest: boolean) =>
    monitor &&
    setFeedback({
      open: true,
      init: {
        monitorId: monitor.id,
        subjectType: 'monitor_overall',
        sourceSurface: 'monitor_intel',
        recentHours: OVERVIEW_WINDOW_HOURS,
        ...(sourceRequest ? { defaultCategory: 'source_request' } : {}),
      },
    });

  // A failed creation brings nothing more: its skeleton stays, silent, under the error and the way
  // to the manage page, where the monitor can be deleted.
  const failed = monitor?.createStatus === 'failed';
  // One panel, and one share button, for the monitor while it is created, loads and is shown: a
  // preview opened from it stays open, and a pick still out completes, when the body changes.
  let body;
  if (!monitor) {
    body = (
      <BoardPanel variant="plain" headerTitle={t('common.loading')}>
        <p className="text-sm text-vel-muted">{t('common.loading')}</p>
      </BoardPanel>
    );
  } else {
    let content;
    if (!data.intelligence && monitor.createStatus === 'processing') {
      content = (
        <div>
          <CreationStatusLine createStep={monitor.createStep} createStatus={monitor.createStatus} />
          <CreateHints hints={monitor.createHints} className="mt-3" />
        </div>
      );
    } else if (!data.intelligence) {
      content = <OverviewSkeleton monitor={monitor} busy={!failed} />;
    } else {
      content = <OverviewPanel monitor={monitor} intelligence={data.intelligence} data={data} zone={zone} onFeedback={openFeedback} />;
    }
    body = (
      <BoardPanel
        variant="plain"
        headerTitle={monitor.title}
        headerExtra={<MonitorShareButton monitorId={monitor.id} monitorTitle={monitor.title} />}
      >
        {content}
      </BoardPanel>
    );
  }

  return (
    <div className="flex min-h-full flex-col">
      <ErrorLine text={errorText} />
      {failed && (
        <div className="px-6 pt-3 sm:px-8">
          <ManageLink />
        </div>
      )}
      {body}
      <MonitorQualityFeedbackDialog
        open={feedback.open}
        init={feedback.init}
        onClose={() => setFeedback((current) => ({ ...current, open: false }))}
      />
    </div>
  );
}
