// The application's one reader: the item the store names, its translation, its source and the
// other reports of the same event.
import { Languages, LoaderCircle } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { openExternalUrl } from '../../foundation/desktop/desktopBridge';
import { monitorPath } from '../../foundation/frame/monitorPaths';
import { formatWeekRelative } from '../../foundation/time/formatTime';
import { useUserTimeZone } from '../../foundation/session/useUserTimeZone';
import { Avatar } from '../../foundation/ui/Avatar';
import { Button, buttonClassNames, IconButton } from '../../foundation/ui/Button';
import { Drawer } from '../../foundation/ui/Drawer';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { fetchFeedItem } from '../api/monitorsApi';
import type { FeedItem } from '../api/monitorRecords';
import { loadKey, useKeyedLoad } from '../hooks/useKeyedLoad';
import { ClusterDrawer } from './ClusterDrawer';
import { FOOTER_OUTLINE_BUTTON } from '../components/drawerFooter';
import { ContentRoleBadge } from './ContentRoleBadge';
import { useFeedReaderStore } from './feedReaderStore';
import { useFeedTranslation, type FeedTranslationState } from './useFeedTranslation';

const count = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 1);

/** The text of the cluster line, or null when the item has no other reports to list. */
export function clusterLineText(
  item: Pick<FeedItem, 'clusterId' | 'clusterItemCount' | 'clusterSourceCount'>,
  t: (key: string, values?: Record<string, unknown>) => string,
): string | null {
  const items = count(item.clusterItemCount);
  if (!item.clusterId || items <= 1) return null;
  const sources = count(item.clusterSourceCount);
  return sources > 1
    ? t('monitors.clusterMoreSources', { count: sources - 1 })
    : t('monitors.clusterMoreItems', { count: items - 1 });
}

function translateLabel(translation: FeedTranslationState, t: (key: string) => string): string {
  if (translation.translating) return t('feed.translating');
  return t(translation.showTranslation ? 'feed.showOriginal' : 'feed.translate');
}

function ItemBody({ item, linkMonitorId, zone, translation }: {
  item: FeedItem;
  linkMonitorId: string | null;
  zone: string;
  translation: FeedTranslationState;
}) {
  const { t } = useTranslation();
  const [clusterOpen, setClusterOpen] = useState(false);
  const published = item.publishedAt ? formatWeekRelative(item.publishedAt, zone).display : '';
  const summary = translation.resolveSummary((item.summary ?? '').trim());
  const clusterText = linkMonitorId ? clusterLineText(item, t) : null;
  const label = translateLabel(translation, t);

  return (
    <div className="flex flex-col gap-4 px-5 py-4">
      <div className="flex items-center gap-2 text-xs text-vel-muted">
        <Avatar name={item.sourceDisplayName} avatarUrl={item.sourceAvatarUrl} size="xs" className="size-5" />
        <span className="truncate font-medium text-vel-text">{item.sourceDisplayName}</span>
        <ContentRoleBadge contentRole={item.social?.contentRole} />
        {published && (
          <>
            <span aria-hidden="true">·</span>
            <span>{published}</span>
          </>
        )}
        <IconButton
          aria-label={label}
          title={label}
          busy={translation.translating}
          onClick={translation.toggleTranslation}
          className={mergeClassNames('ml-auto', translation.showTranslation && 'bg-vel-accent/15 text-vel-accent')}
        >
          {translation.translating ? (
            <LoaderCircle aria-hidden="true" size={16} className="animate-spin" />
          ) : (
            <Languages aria-hidden="true" size={16} />
          )}
        </IconButton>
      </div>
      <h3 className="font-serif text-xl font-bold leading-snug text-vel-text wrap-anywhere">
        {translation.resolveTitle(item.title ?? '')}
      </h3>
      {summary ? (
        <p className="whitespace-pre-line break-words rounded-md border border-vel-border/30 bg-vel-bg/40 px-4 py-3 text-sm leading-relaxed text-vel-text">
          {summary}
        </p>
      ) : (
        <p className="text-sm text-vel-muted">{t('feed.readerNoSummary')}</p>
      )}
      {clusterText && linkMonitorId && item.clusterId && (
        <>
          <p className="flex items-center gap-2 text-xs text-vel-muted">
            <span>{clusterText}</span>
            <Button variant="link" className="text-xs" onClick={() => setClusterOpen(true)}>
              {t('common.view')}
            </Button>
          </p>
          <ClusterDrawer
            monitorId={linkMonitorId}
            clusterId={item.clusterId}
            open={clusterOpen}
            onClose={() => setClusterOpen(false)}
          />
        </>
      )}
    </div>
  );
}

export function FeedReaderDrawer() {
  const { t } = useTranslation();
  const zone = useUserTimeZone();
  const open = useFeedReaderStore((state) => state.open);
  const feedItemId = useFeedReaderStore((state) => state.feedItemId);
  const monitorId = useFeedReaderStore((state) => state.monitorId);
  const closeReader = useFeedReaderStore((state) => state.closeReader);
  const key = open ? loadKey(feedItemId, monitorId) : null;
  const load = useKeyedLoad(key, () => fetchFeedItem(feedItemId ?? '', monitorId));
  const translation = useFeedTranslation(open ? feedItemId : null);
  const item = load.status === 'ready' ? load.value : null;
  const linkMonitorId = monitorId || item?.monitorId || null;

  const description = item
    ? [item.sourceDisplayName, item.monitorTitle, item.publishedAt ? formatWeekRelative(item.publishedAt, zone).display : '']
        .filter((part) => typeof part === 'string' && part !== '')
        .join(' · ')
    : undefined;

  const footer = item ? (
    <div className="flex flex-wrap items-center gap-2 px-5 py-3">
      {linkMonitorId && (
        <Link to={monitorPath(linkMonitorId)} onClick={closeReader} className={buttonClassNames('primary', 'sm')}>
          {t('notifications.openTimeline')}
        </Link>
      )}
      {item.link && (
        <Button variant="outline" size="sm" className={FOOTER_OUTLINE_BUTTON} onClick={() => void openExternalUrl(item.link ?? '')}>
          {t('notifications.openSource')}
        </Button>
      )}
      <Button variant="outline" size="sm" className={FOOTER_OUTLINE_BUTTON} busy={translation.translating} onClick={translation.toggleTranslation}>
        {translateLabel(translation, t)}
      </Button>
    </div>
  ) : undefined;

  return (
    <Drawer
      open={open && !!feedItemId}
      onClose={closeReader}
      title={t('feed.readerTitle')}
      description={description || undefined}
      footer={footer}
      panelClassName="sm:max-w-[36rem]"
    >
      {load.status === 'loading' && <p className="px-5 py-4 text-sm text-vel-muted">{t('common.loading')}</p>}
      {load.status === 'failed' && <p className="px-5 py-4 text-sm text-vel-danger">{t('feed.readerLoadFailed')}</p>}
      {item && <ItemBody item={item} linkMonitorId={linkMonitorId} zone={zone} translation={translation} />}
    </Drawer>
  );
}
