// The gate's audit log of one monitor, filtered by outcome through the address.
import { useCallback, useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useSearchParams } from 'react-router';
import { IntelNotReady } from './IntelNotReady';
import { IntelPager } from './IntelPager';
import { IntelTabFrame } from './IntelTabFrame';
import { alertIdFromQuery, DECISION_ACTION_KEYS, decisionFilterFromQuery, type DecisionFilter } from './intelRules';
import { GateDecisionList } from './GateDecisionList';
import { loadDecisionsPage } from './loadDecisionsPage';
import { useMonitorIntel } from './monitorIntelContext';
import { useIntelPageLoad } from './useIntelPageLoad';

export function GateDecisionsTab() {
  const { t, i18n } = useTranslation();
  const { id, intelligenceReady, viewerTz, setDecisionFilterBar } = useMonitorIntel();
  const [params, setParams] = useSearchParams();
  const filter = decisionFilterFromQuery(params.get('filter'));
  const alertId = alertIdFromQuery(params.get('alertId'));
  const [paging, setPaging] = useState({ key: `${id}|${filter}`, page: 1 });
  const page = paging.key === `${id}|${filter}` ? paging.page : 1;

  const choose = useCallback(
    (next: DecisionFilter) =>
      setParams(
        (prev) => {
          const updated = new URLSearchParams(prev);
          updated.set('filter', next);
          return updated;
        },
        { replace: true },
      ),
    [setParams],
  );

  useEffect(() => {
    if (alertId && filter !== 'wake') choose('wake');
  }, [alertId, filter, choose]);

  // Registered only when the filter or its setter changes, so the layout's re-render does not loop.
  useEffect(() => {
    setDecisionFilterBar({ value: filter, onChange: choose });
  }, [filter, choose, setDecisionFilterBar]);
  useEffect(() => () => setDecisionFilterBar(null), [setDecisionFilterBar]);

  const inputs = JSON.stringify([id, page, filter, alertId, i18n.language]);
  const { items, total, loading, error } = useIntelPageLoad(inputs, intelligenceReady, () =>
    loadDecisionsPage(id, page, filter, alertId),
  );

  if (!intelligenceReady) return <IntelNotReady />;
  const emptyText =
    filter === 'all'
      ? t('monitors.gateDecisions.empty')
      : t('monitors.gateDecisions.emptyFiltered', { action: t(DECISION_ACTION_KEYS[filter]) });

  return (
    <IntelTabFrame
      page={page}
      error={error}
      pager={<IntelPager page={page} total={total} loading={loading} onPage={(next) => setPaging({ key: `${id}|${filter}`, page: next })} />}
    >
        {items === null ? (
          <p className="py-12 text-center text-sm text-vel-muted">{t('common.loading')}</p>
        ) : (
          <GateDecisionList items={items ?? []} zone={viewerTz} emptyText={emptyText} highlightAlertId={alertId} />
        )}
    </IntelTabFrame>
  );
}
