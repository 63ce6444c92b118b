// The list area of the notification page: filtered notifications folded into threads, grouped by
// monitor or flat, inside the loading, error and empty states.
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { AsyncStatusView, type AsyncStatus } from '../../foundation/ui/AsyncStatusView';
import { useNotificationListStore } from '../stores/useNotificationListStore';
import {
  filterNotifications,
  groupNotificationThreads,
  groupThreadsByMonitor,
  threadSummaryItem,
  type NotificationThread,
  type ReadFilter,
  type TypeFilter,
} from '../threads/notificationThreads';
import { pinnedIdsFor } from './listRules';
import { NotificationRow } from './NotificationRow';

export interface NotificationListProps {
  read: ReadFilter;
  type: TypeFilter;
  grouped: boolean;
  compact: boolean;
  selectedId: string | null;
  /** The notification whose thread passes every filter: the selected one, or the one being picked. */
  pinnedId: string | null;
  /** The notifications whose deletion is out. */
  deletingIds: readonly string[];
  onSelect: (id: string) => void;
  onRetry: () => void;
}

function ThreadRows({ threads, ...row }: { threads: NotificationThread[] } & Pick<NotificationListProps, 'compact' | 'selectedId' | 'deletingIds' | 'onSelect'>) {
  const holds = (thread: NotificationThread, id: string | null) => id !== null && thread.items.some((item) => item.id === id);
  const deleting = (thread: NotificationThread) => thread.items.some((item) => row.deletingIds.includes(item.id));
  return (
    <ul className="flex flex-col">
      {threads.map((thread, index) => (
        <li key={thread.key} className={index > 0 ? 'brief-slip-rule' : undefined}>
          <NotificationRow
            item={threadSummaryItem(thread)}
            threadCount={thread.items.length}
            selected={holds(thread, row.selectedId)}
            deleting={deleting(thread)}
            compact={row.compact}
            onSelect={row.onSelect}
          />
        </li>
      ))}
    </ul>
  );
}

export function NotificationList({ read, type, grouped, onRetry, pinnedId, ...row }: NotificationListProps) {
  const { t } = useTranslation();
  const items = useNotificationListStore((state) => state.items);
  const initialLoading = useNotificationListStore((state) => state.initialLoading);
  const refreshing = useNotificationListStore((state) => state.refreshing);
  const error = useNotificationListStore((state) => state.error);

  const threads = useMemo(() => {
    const pinnedIds = pinnedIdsFor(items, pinnedId);
    return groupNotificationThreads(filterNotifications(items, { read, type, pinnedIds }));
  }, [items, read, type, pinnedId]);
  const groups = useMemo(() => (grouped ? groupThreadsByMonitor(threads) : null), [grouped, threads]);

  let status: AsyncStatus;
  if (initialLoading) status = 'initialLoading';
  else if (items.length === 0) status = error ? 'error' : 'empty';
  else if (refreshing) status = 'refreshing';
  else status = threads.length === 0 ? 'empty' : 'ready';

  return (
    <AsyncStatusView
      status={status}
      error={error}
      onRetry={onRetry}
      emptyTitle={items.length > 0 ? t('notifications.emptyFilter') : t('notifications.empty')}
    >
      {(status === 'ready' || status === 'refreshing') &&
        (groups
          ? groups.map((group) => (
            <section key={group.monitorId} aria-label={group.monitorTitle || t('notifications.unnamedMonitor')} className="mt-4 first:mt-2">
              <h2 className="flex items-baseline gap-2 px-2 pb-1 font-serif text-sm font-semibold text-vel-text">
                <span className="min-w-0 truncate">{group.monitorTitle || t('notifications.unnamedMonitor')}</span>
                {group.unreadCount > 0 && (
                  <span className="shrink-0 font-sans text-[11px] font-normal text-vel-muted">
                    {t('notifications.groupUnread', { count: group.unreadCount })}
                  </span>
                )}
              </h2>
              <ThreadRows threads={group.threads} {...row} />
            </section>
          ))
          : <ThreadRows threads={threads} {...row} />)}
    </AsyncStatusView>
  );
}
