// The other reports of one event, each opening in the reader.
import { useTranslation } from 'react-i18next';
import { ApiError } from '../../foundation/api/apiEnvelope';
import { formatWeekRelative } from '../../foundation/time/formatTime';
import { useUserTimeZone } from '../../foundation/session/useUserTimeZone';
import { Avatar } from '../../foundation/ui/Avatar';
import { Drawer } from '../../foundation/ui/Drawer';
import { fetchClusterItems } from '../api/monitorsApi';
import { useKeyedLoad } from '../hooks/useKeyedLoad';
import { FeedReaderLink } from './FeedReaderLink';

export interface ClusterDrawerProps {
  monitorId: string;
  clusterId: string;
  open: boolean;
  onClose: () => void;
}

function failureText(error: unknown, fallback: string): string {
  return (error instanceof ApiError || error instanceof Error) && error.message ? error.message : fallback;
}

export function ClusterDrawer({ monitorId, clusterId, open, onClose }: ClusterDrawerProps) {
  const { t } = useTranslation();
  const zone = useUserTimeZone();
  const key = open && monitorId && clusterId ? JSON.stringify([monitorId, clusterId]) : null;
  const load = useKeyedLoad(key, () => fetchClusterItems(monitorId, clusterId));
  const items = load.status === 'ready' ? load.value.items : [];

  return (
    <Drawer
      open={open}
      onClose={onClose}
      title={t('monitors.clusterDrawerTitle')}
      description={t('monitors.clusterDrawerDesc')}
      panelClassName="sm:max-w-[32rem]"
    >
      <div className="flex flex-col gap-3 px-5 py-4">
        {load.status === 'loading' && <p className="text-sm text-vel-muted">{t('common.loading')}</p>}
        {load.status === 'failed' && (
          <p className="text-sm text-vel-danger">{failureText(load.error, t('common.loadFailed'))}</p>
        )}
        {load.status === 'ready' && items.length === 0 && (
          <p className="text-sm text-vel-muted">{t('monitors.clusterEmpty')}</p>
        )}
        {items.map((item) => (
          <article key={item.id} className="rounded-lg border border-vel-border/30 bg-vel-bg/40 px-4 py-3">
            <div className="flex items-center gap-2 text-xs text-vel-muted">
              <Avatar name={item.sourceDisplayName} avatarUrl={item.sourceAvatarUrl} size="xs" className="size-5" />
              <span className="truncate font-medium text-vel-text">{item.sourceDisplayName}</span>
              <span aria-hidden="true">·</span>
              <span className="shrink-0 whitespace-nowrap">{formatWeekRelative(item.publishedAt, zone).display}</span>
            </div>
            <FeedReaderLink
              feedItemId={item.id}
              monitorId={monitorId}
              title={item.title}
              className="mt-1.5 text-sm text-vel-text underline underline-offset-2"
            />
          </article>
        ))}
      </div>
    </Drawer>
  );
}
