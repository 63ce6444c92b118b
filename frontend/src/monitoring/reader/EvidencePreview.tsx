// One evidence item as a compact line that loads itself: source, title (opening the reader) and,
// when asked, the summary.
import { useTranslation } from 'react-i18next';
import { Avatar } from '../../foundation/ui/Avatar';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { fetchFeedItem } from '../api/monitorsApi';
import { loadKey, useKeyedLoad } from '../hooks/useKeyedLoad';
import { FeedReaderLink } from './FeedReaderLink';

export interface EvidencePreviewProps {
  feedItemId: string;
  monitorId?: string | null;
  className?: string;
  showSummary?: boolean;
}

const trimmed = (value: unknown) => (typeof value === 'string' ? value.trim() : '');

function PreviewPlaceholder({ showSummary }: { showSummary: boolean }) {
  const { t } = useTranslation();
  return (
    <div aria-busy="true" className="flex animate-pulse flex-col gap-1.5">
      <div className="flex items-center gap-1.5">
        <span className="size-3 rounded-full bg-vel-border/30" />
        <span className="h-2 w-16 rounded bg-vel-border/30" />
      </div>
      <span className="h-3 w-[72%] max-w-[28rem] rounded bg-vel-border/30" />
      {showSummary && <span className="h-2.5 w-[88%] rounded bg-vel-border/20" />}
      <span className="sr-only">{t('common.loading')}</span>
    </div>
  );
}

export function EvidencePreview({ feedItemId, monitorId, className, showSummary = false }: EvidencePreviewProps) {
  const { t } = useTranslation();
  const load = useKeyedLoad(loadKey(feedItemId, monitorId), () => fetchFeedItem(feedItemId, monitorId));
  if (load.status === 'loading') {
    return (
      <div className={className}>
        <PreviewPlaceholder showSummary={showSummary} />
      </div>
    );
  }
  const item = load.status === 'ready' ? load.value : null;
  const title = trimmed(item?.title);
  const sourceName = trimmed(item?.sourceDisplayName);
  const summary = trimmed(item?.summary);
  return (
    <div className={mergeClassNames('flex min-w-0 flex-col gap-1', className)}>
      {sourceName && (
        <span className="flex items-center gap-1.5 text-[11px] text-vel-muted">
          <Avatar name={sourceName} avatarUrl={item?.sourceAvatarUrl} size="xs" />
          <span className="truncate">{sourceName}</span>
        </span>
      )}
      <FeedReaderLink
        feedItemId={feedItemId}
        monitorId={monitorId}
        title={title || t('monitors.developments.evidenceUnavailable')}
        className={mergeClassNames('text-sm', title ? 'text-vel-text' : 'text-vel-muted')}
      />
      {showSummary && summary && (
        <p className="line-clamp-3 whitespace-pre-line break-words text-xs text-vel-muted">{summary}</p>
      )}
    </div>
  );
}
