// A monitor's developments as a day-grouped timeline; an alert's development is highlighted.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useSearchParams } from 'react-router';
import { CatchingUpNotice } from '../create/CreationNotices';
import { baselineEmptyHintKey, baselineEmptyTitleKey, isCatchingUp } from '../create/createModel';
import { DevelopmentListSkeleton } from '../overview/OverviewSkeleton';
import { DevelopmentSortToggle } from '../timeline/DevelopmentSortToggle';
import { DevelopmentTimeline } from '../timeline/DevelopmentTimeline';
import type { DevelopmentSortMode } from '../timeline/developmentTimes';
import { IntelEmptyState } from './IntelEmptyState';
import { IntelNotReady } from './IntelNotReady';
import { IntelPager } from './IntelPager';
import { IntelTabFrame } from './IntelTabFrame';
import { alertIdFromQuery, CATCHING_UP_REFRESH_MS } from './intelRules';
import { loadDevelopmentsPage } from './loadDevelopmentsPage';
import { useMonitorIntel } from './monitorIntelContext';
import { useIntelPageLoad } from './useIntelPageLoad';

export function DevelopmentsTab() {
  const { t, i18n } = useTranslation();
  const { id, monitor, intelligenceReady, viewerTz } = useMonitorIntel();
  const [params] = useSearchParams();
  const alertId = alertIdFromQuery(params.get('alertId'));
  const [view, setView] = useState<{ id: string; page: number; sortMode: DevelopmentSortMode }>({ id, page: 1, sortMode: 'timeline' });
  if (view.id !== id) setView({ id, page: 1, sortMode: 'timeline' });
  const { page, sortMode } = view;
  const catchingUp = isCatchingUp(monitor?.baselineStatus);
  const [tick, setTick] = useState(0);

  useEffect(() => {
    if (!catchingUp) return;
    const timer = setInterval(() => setTick((n) => n + 1), CATCHING_UP_REFRESH_MS);
    return () => clearInterval(timer);
  }, [catchingUp]);

  const inputs = JSON.stringify([id, page, sortMode, alertId, tick, i18n.language]);
  const { items, total, loading, error, highlightId } = useIntelPageLoad(inputs, intelligenceReady, () =>
    loadDevelopmentsPage(id, page, sortMode, alertId),
  );
  // The timeline keeps the order its entries came in until the answer in the new order is there,
  // so a sort switch draws the list once.
  const [listSortMode, setListSortMode] = useState(sortMode);
  if (!loading && listSortMode !== sortMode) setListSortMode(sortMode);

  if (!intelligenceReady) return <IntelNotReady />;
  const baseline = monitor?.baselineStatus;
  const hintKey = baselineEmptyHintKey(baseline);

  return (
    <IntelTabFrame
      page={page}
      error={error}
      pager={<IntelPager page={page} total={total} loading={loading} onPage={(next) => setView({ id, page: next, sortMode })} />}
    >
        {items === null ? (
          <DevelopmentListSkeleton count={4} />
        ) : items.length === 0 ? (
          <IntelEmptyState title={t(baselineEmptyTitleKey(baseline))} hint={hintKey ? t(hintKey) : undefined} />
        ) : (
          <>
            {catchingUp && <CatchingUpNotice className="mb-3" />}
            <div className="mb-2 flex justify-end">
              <DevelopmentSortToggle mode={sortMode} onChange={(mode) => setView({ id, page: 1, sortMode: mode })} />
            </div>
            <DevelopmentTimeline
              items={items}
              monitorId={id}
              monitorTitle={monitor?.title ?? ''}
              timeZone={viewerTz}
              highlightDevelopmentId={highlightId}
              truncatedTotal={total > items.length ? total : null}
              sortMode={listSortMode}
            />
          </>
        )}
    </IntelTabFrame>
  );
}
