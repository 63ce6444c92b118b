// One monitor's intelligence: its header, the tab bar with the gate filter when the decisions tab
// asks for it, and the active tab below.
import { useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { RouteErrorBoundary } from '../../foundation/frame/RouteErrorBoundary';
import { Link, Outlet, useLocation, useNavigate, useParams } from 'react-router';
import { decisionsPath, developmentsPath, evidencePath, monitorOverviewPath } from '../../foundation/frame/monitorPaths';
import { useUserTimeZone } from '../../foundation/session/useUserTimeZone';
import { BoardPanel } from '../../foundation/ui/BoardPanel';
import { SegmentedControl } from '../../foundation/ui/SegmentedControl';
import { Select } from '../../foundation/ui/Select';
import { useWorkspaceLayoutStore } from '../../foundation/workspace/useWorkspaceLayoutStore';
import type { Monitor } from '../api/monitorRecords';
import { fetchMonitor } from '../api/monitorsApi';
import { isCatchingUp } from '../create/createModel';
import { MonitorShareButton } from '../share/MonitorShareButton';
import { CATCHING_UP_REFRESH_MS, DECISION_FILTER_KEYS, DECISION_FILTERS, INTEL_RECENT_HOURS, intelTabFromPath, type DecisionFilter, type IntelTab } from './intelRules';
import { isIntelligenceReady, MonitorIntelContext, type DecisionFilterBar } from './monitorIntelContext';

function errorText(error: unknown, fallback: string): string {
  return (error instanceof Error && error.message.trim()) || fallback;
}

function useIntelMonitor(id: string) {
  const { t, i18n } = useTranslation();
  const key = `${id}|${i18n.language}`;
  const [held, setHeld] = useState<{ key: string; monitor: Monitor | null; error: string | null }>({ key, monitor: null, error: null });
  if (held.key !== key) setHeld({ key, monitor: null, error: null });

  useEffect(() => {
    if (!id) return;
    let current = true;
    fetchMonitor(id).then(
      (monitor) => current && setHeld({ key, monitor, error: null }),
      (error: unknown) => current && setHeld({ key, monitor: null, error: errorText(error, t('common.loadFailed')) }),
    );
    return () => {
      current = false;
    };
  }, [id, key, t]);

  const catchingUp = held.key === key && isCatchingUp(held.monitor?.baselineStatus);
  useEffect(() => {
    if (!catchingUp) return;
    const timer = setInterval(() => {
      fetchMonitor(id).then(
        (monitor) => setHeld((prev) => (prev.key === key ? { key, monitor, error: null } : prev)),
        () => undefined,
      );
    }, CATCHING_UP_REFRESH_MS);
    return () => clearInterval(timer);
  }, [id, key, catchingUp]);

  return held.key === key ? held : { key, monitor: null, error: null };
}

export function MonitorIntelLayout() {
  const { id = '' } = useParams();
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const viewerTz = useUserTimeZone();
  const rememberMonitorId = useWorkspaceLayoutStore((state) => state.rememberMonitorId);
  const { monitor, error } = useIntelMonitor(id);
  const [filterBar, setDecisionFilterBar] = useState<DecisionFilterBar | null>(null);

  useEffect(() => {
    if (id) rememberMonitorId(id);
  }, [id, rememberMonitorId]);

  const context = useMemo(
    () => ({
      id,
      monitor,
      loadFailed: error !== null,
      intelligenceReady: isIntelligenceReady(monitor),
      viewerTz,
      recentHours: INTEL_RECENT_HOURS,
      setDecisionFilterBar,
    }),
    [id, monitor, error, viewerTz],
  );

  if (!id) return <p className="p-6 text-vel-muted">{t('monitors.invalidId')}</p>;

  const tab = intelTabFromPath(pathname);
  const chooseTab = (next: IntelTab) =>
    navigate(next === 'decisions' ? decisionsPath(id) : next === 'evidence' ? evidencePath(id) : developmentsPath(id));
  // A loaded monitor without a title, like a failed load, reads "—"; only a load under way reads as loading.
  const title = monitor ? (monitor.title ?? '').trim() || '—' : error ? '—' : t('common.loading');
  const description = (monitor?.description ?? '').trim();

  return (
    <MonitorIntelContext.Provider value={context}>
      {/* In a column narrower than a phone's screen the panel's own spacing is margin enough. */}
      <div className="flex min-h-0 flex-col gap-3 p-4 @max-sm:p-0">
        {error && <p className="text-sm text-vel-danger @max-sm:px-8 @max-sm:pt-4">{error}</p>}
        <BoardPanel
          variant="plain"
          headerTitle={title}
          headerExtra={<MonitorShareButton monitorId={id} monitorTitle={monitor?.title ?? ''} />}
        >
          <div className="flex flex-wrap items-center gap-3">
            <Link to={monitorOverviewPath(id)} className="text-sm text-vel-muted hover:text-vel-text">
              {'← '}
              {t('common.back')}
            </Link>
            <nav aria-label={t('monitors.intelSubnav')} className="max-md:w-full">
              <SegmentedControl
                size="md"
                value={tab}
                onChange={chooseTab}
                className="max-md:flex max-md:w-full max-md:gap-2 max-md:[&>button]:flex-1"
                options={[
                  { value: 'developments', label: t('monitors.developments.tab') },
                  { value: 'decisions', label: t('monitors.gateDecisions.tab') },
                  { value: 'evidence', label: t('monitors.evidenceLibrary') },
                ]}
              />
            </nav>
            {filterBar && (
              <Select
                aria-label={t('monitors.gateDecisions.filterLabel')}
                value={filterBar.value}
                onChange={(change) => filterBar.onChange(change.target.value as DecisionFilter)}
              >
                {DECISION_FILTERS.map((filter) => (
                  <option key={filter} value={filter}>
                    {t(DECISION_FILTER_KEYS[filter])}
                  </option>
                ))}
              </Select>
            )}
          </div>
          {monitor && (
            <p className="mt-2 text-xs text-vel-muted">
              {monitor.createStatus === 'processing'
                ? t('monitors.baseline.pending')
                : `${t('monitors.col.sources')} · ${monitor.sourceIds?.length ?? 0}`}
            </p>
          )}
          {description && <p className="mt-1 text-sm whitespace-pre-line text-vel-text">{description}</p>}
          <div className="mt-4">
            <RouteErrorBoundary>
              <Outlet />
            </RouteErrorBoundary>
          </div>
        </BoardPanel>
      </div>
    </MonitorIntelContext.Provider>
  );
}
