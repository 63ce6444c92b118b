// One thread in the notification list: its latest notification's headline, what kind and from
// whom, when, how many updates, and whether any is unread.
import { Bell } from 'lucide-react';
import { memo } from 'react';
import { useTranslation } from 'react-i18next';
import { useUserTimeZone } from '../../foundation/session/useUserTimeZone';
import { formatDayRelative } from '../../foundation/time/formatTime';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import type { NotificationItem } from '../api/notificationTypes';
import { notificationHeadline, notificationSecondaryText } from '../threads/notificationThreads';
import { NOTIFICATION_EVENT_KEYS, rowSourceLabel } from './listRules';

export interface NotificationRowProps {
  item: NotificationItem;
  threadCount?: number;
  selected?: boolean;
  deleting?: boolean;
  compact?: boolean;
  onSelect: (id: string) => void;
}

export const NotificationRow = memo(function NotificationRow({
  item,
  threadCount = 1,
  selected = false,
  deleting = false,
  compact = false,
  onSelect,
}: NotificationRowProps) {
  const { t } = useTranslation();
  const zone = useUserTimeZone();
  const unread = !item.readAt;
  const expanded = !compact && (unread || selected);
  const time = formatDayRelative(item.createdAt, zone);
  const secondary = expanded ? notificationSecondaryText(item) : null;
  const showsEvent = !compact && item.notificationKind !== 'monitor_update';
  const eventKey = item.developmentEvent === 'updated' ? NOTIFICATION_EVENT_KEYS.updated : NOTIFICATION_EVENT_KEYS.created;

  return (
    <button
      type="button"
      aria-current={selected ? 'true' : undefined}
      disabled={deleting}
      onClick={() => onSelect(item.id)}
      data-notification-id={item.id}
      className={mergeClassNames(
        'flex w-full items-start gap-3 rounded-sm px-2 py-3 text-left transition-colors hover:bg-[#e4d3b4]/25',
        selected && 'bg-[#e4d3b4]/45 hover:bg-[#e4d3b4]/45',
        deleting && 'pointer-events-none opacity-50',
      )}
    >
      {!compact && (
        <Bell aria-hidden="true" size={16} className={mergeClassNames('mt-0.5 shrink-0', expanded ? 'text-vel-text' : 'text-vel-muted/60')} />
      )}
      <span className="flex min-w-0 flex-1 flex-col gap-1">
        <span className={mergeClassNames('truncate text-sm text-vel-text', (unread || selected) && 'font-semibold')}>
          {notificationHeadline(item)}
        </span>
        <span className="flex min-w-0 flex-wrap items-center gap-x-1.5 text-[11px] text-vel-muted">
          {showsEvent && (
            <>
              <span className="rounded-sm border border-vel-border/50 px-1 leading-4">{t(eventKey)}</span>
              <span aria-hidden="true">·</span>
            </>
          )}
          <span className="max-w-[12rem] truncate">{rowSourceLabel(item)}</span>
          <span aria-hidden="true">·</span>
          <time dateTime={item.createdAt} title={time.absolute !== time.display ? time.absolute : undefined}>
            {time.display}
          </time>
          {threadCount > 1 && <span>{t('notifications.threadCount', { count: threadCount })}</span>}
        </span>
        {secondary && <span className="line-clamp-3 text-xs whitespace-pre-line text-vel-text/75">{secondary}</span>}
      </span>
      {unread && (
        <span aria-label={t('notifications.filterUnread')} role="img" className="mt-1.5 size-2 shrink-0 rounded-full bg-[#3b6ea5]" />
      )}
    </button>
  );
});
