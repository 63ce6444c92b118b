// The feed items collected for one monitor, with a way to report one as not relevant.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { TimelineList } from '../../foundation/ui/Timeline';
import type { FeedItem } from '../api/monitorRecords';
import { fetchMonitorFeedItems } from '../api/monitorsApi';
import { buildQueryString } from '../api/queryString';
import { MonitorQualityFeedbackDialog } from '../feedback/MonitorQualityFeedbackDialog';
import type { FeedbackInit } from '../feedback/feedbackRules';
import { EvidenceRow } from './EvidenceRow';
import { IntelEmptyState } from './IntelEmptyState';
import { IntelNotReady } from './IntelNotReady';
import { IntelPager } from './IntelPager';
import { IntelTabFrame } from './IntelTabFrame';
import { INTEL_PAGE_SIZE, INTEL_RECENT_HOURS } from './intelRules';
import { useMonitorIntel } from './monitorIntelContext';
import { useIntelPageLoad } from './useIntelPageLoad';

export function EvidenceTab() {
  const { t, i18n } = useTranslation();
  const { id, intelligenceReady, viewerTz } = useMonitorIntel();
  const [paging, setPaging] = useState({ id, page: 1 });
  const page = paging.id === id ? paging.page : 1;
  const [feedback, setFeedback] = useState<FeedbackInit | null>(null);

  const inputs = JSON.stringify([id, page, i18n.language]);
  const { items, total, loading, error } = useIntelPageLoad(inputs, intelligenceReady, async () => {
    const query = buildQueryString({ page, pageSize: INTEL_PAGE_SIZE, recentHours: INTEL_RECENT_HOURS });
    const { items, total } = await fetchMonitorFeedItems(id, query);
    return { items, total };
  });

  if (!intelligenceReady) return <IntelNotReady />;
  const report = (item: FeedItem) =>
    setFeedback({
      monitorId: id,
      defaultCategory: 'false_positive',
      subjectType: 'feed_item',
      sourceSurface: 'timeline_evidence',
      feedItemId: item.id,
      ...(item.clusterId ? { clusterId: item.clusterId } : {}),
      relevanceScore: item.relevanceScore,
      recentHours: Number(INTEL_RECENT_HOURS),
    });

  return (
    <IntelTabFrame
      page={page}
      error={error}
      pager={<IntelPager page={page} total={total} loading={loading} onPage={(next) => setPaging({ id, page: next })} />}
    >
        {items === null ? (
          <p className="py-12 text-center text-sm text-vel-muted">{t('common.loading')}</p>
        ) : items.length === 0 ? (
          <IntelEmptyState title={t('monitors.noItems')} />
        ) : (
          <TimelineList>
            {items.map((item, index) => (
              <EvidenceRow key={item.id} monitorId={id} item={item} zone={viewerTz} isLast={index === items.length - 1} onReport={report} />
            ))}
          </TimelineList>
        )}
      <MonitorQualityFeedbackDialog open={feedback !== null} init={feedback} onClose={() => setFeedback(null)} />
    </IntelTabFrame>
  );
}
