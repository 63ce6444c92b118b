// One collected item of a monitor's evidence library.
import { Languages, Loader2 } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { formatWeekRelative } from '../../foundation/time/formatTime';
import { Avatar } from '../../foundation/ui/Avatar';
import { TimelineItem } from '../../foundation/ui/Timeline';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { busyControlProps } from '../../foundation/ui/busyControl';
import type { FeedItem } from '../api/monitorRecords';
import { ClusterDrawer } from '../reader/ClusterDrawer';
import { ContentRoleBadge } from '../reader/ContentRoleBadge';
import { evidenceTimeStamp } from '../reader/evidenceTimeStamp';
import { FeedReaderLink } from '../reader/FeedReaderLink';
import { useFeedTranslation } from '../reader/useFeedTranslation';
import { scoreToPercent } from '../utils/scores';
import { isLongSummary } from './intelRules';

export interface EvidenceRowProps {
  monitorId: string;
  item: FeedItem;
  zone: string;
  isLast: boolean;
  onReport: (item: FeedItem) => void;
}

function clusterLine(item: FeedItem): { key: string; count: number } | null {
  const items = item.clusterItemCount ?? 1;
  if (!item.clusterId || items <= 1) return null;
  const sources = item.clusterSourceCount ?? 1;
  return sources > 1 ? { key: 'monitors.clusterMoreSources', count: sources - 1 } : { key: 'monitors.clusterMoreItems', count: items - 1 };
}

export function EvidenceRow({ monitorId, item, zone, isLast, onReport }: EvidenceRowProps) {
  const { t } = useTranslation();
  const translation = useFeedTranslation(item.id);
  const summary = translation.resolveSummary((item.summary ?? '').trim()).trim();
  const long = isLongSummary(summary);
  // The summary folds again whenever the item or the translation shown changes.
  const foldKey = `${item.id}|${translation.showTranslation}`;
  const [openFor, setOpenFor] = useState<string | null>(null);
  const open = openFor === foldKey;
  const [clusterOpen, setClusterOpen] = useState(false);
  const when = formatWeekRelative(item.publishedAt ?? null, zone);
  const cluster = clusterLine(item);
  const source = (item.sourceDisplayName ?? '').trim();
  const translateLabel = translation.translating ? 'feed.translating' : translation.showTranslation ? 'feed.showOriginal' : 'feed.translate';

  return (
    <TimelineItem isLast={isLast} stamp={evidenceTimeStamp(item.publishedAt, zone)}>
      <div data-testid="evidence-row" className="flex flex-col gap-1 pb-4">
        {/* The source side shrinks and cuts its name; relevance and Translate move under it when
            the row is too narrow for both. In a narrower row still (the workspace's page column
            beside the rail and the monitor list) the time moves under the source and Translate
            under the relevance, and the exact time shows only in a wide column. */}
        <div className="flex flex-wrap items-center gap-x-2 gap-y-1 text-xs text-vel-muted">
          <span className="flex min-w-0 flex-auto flex-wrap items-center gap-x-2 gap-y-1">
            <span className="flex max-w-fit min-w-0 grow basis-24 items-center gap-2">
              <Avatar size="xs" name={source} avatarUrl={item.sourceAvatarUrl} />
              <span className="min-w-0 truncate text-vel-text">{source}</span>
              <ContentRoleBadge contentRole={item.social?.contentRole} className="block min-w-0 shrink truncate" />
            </span>
            <span title={when.absolute} className="break-keep wrap-normal">
              <span aria-hidden="true" className="mr-2">·</span>
              {when.display}
            </span>
            <span className="hidden shrink-0 whitespace-nowrap @md:inline">{when.absolute}</span>
          </span>
          <span className="ml-auto flex flex-wrap items-center justify-end gap-x-2">
            {typeof item.relevanceScore === 'number' && (
              <span className="break-keep wrap-normal">{t('monitors.relevanceLabel', { score: scoreToPercent(item.relevanceScore) })}</span>
            )}
            <button
              type="button"
              aria-label={t(translateLabel)}
              title={t(translateLabel)}
              {...busyControlProps({ busy: translation.translating, onClick: translation.toggleTranslation })}
              className={mergeClassNames('rounded p-1 hover:text-vel-text', translation.showTranslation && 'text-vel-accent')}
            >
              {translation.translating ? <Loader2 aria-hidden className="size-4 animate-spin" /> : <Languages aria-hidden className="size-4" />}
            </button>
          </span>
        </div>
        <FeedReaderLink
          feedItemId={item.id}
          monitorId={monitorId}
          title={translation.resolveTitle(item.title ?? '') || '—'}
          className="text-sm font-medium text-vel-text"
        />
        {summary && (
          <p className={mergeClassNames('text-sm whitespace-pre-line text-vel-muted wrap-anywhere', long && !open && 'line-clamp-3')}>{summary}</p>
        )}
        {long && (
          <button type="button" className="self-start text-xs text-vel-accent" onClick={() => setOpenFor(open ? null : foldKey)}>
            {t(open ? 'common.collapse' : 'common.expandFull')}
          </button>
        )}
        {cluster && (
          <p className="flex flex-wrap items-baseline gap-x-2 text-xs text-vel-muted">
            {/* Beside its text while the text fits in a few lines; under it in a narrow row. */}
            <span className="max-w-fit grow basis-40 wrap-normal">{t(cluster.key, { count: cluster.count })}</span>
            <button type="button" className="shrink-0 whitespace-nowrap text-vel-accent" onClick={() => setClusterOpen(true)}>
              {t('common.view')}
            </button>
          </p>
        )}
        <button type="button" className="self-start text-xs text-vel-muted hover:text-vel-danger" onClick={() => onReport(item)}>
          {t('feedback.monitorQuality.actionReport')}
        </button>
      </div>
      {cluster && item.clusterId && (
        <ClusterDrawer monitorId={monitorId} clusterId={item.clusterId} open={clusterOpen} onClose={() => setClusterOpen(false)} />
      )}
    </TimelineItem>
  );
}
