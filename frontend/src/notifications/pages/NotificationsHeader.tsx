// The list page's header: how many held notifications are unread (on the desktop also how many the
// service holds in all, when that is more) and "Mark all read" while any is.
import { useTranslation } from 'react-i18next';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { useNotificationListStore } from '../stores/useNotificationListStore';
import { countUnread } from './listRules';

export function NotificationsHeader({ desktop, markingAll, onMarkAllRead }: { desktop: boolean; markingAll: boolean; onMarkAllRead: () => void }) {
  const { t } = useTranslation();
  const items = useNotificationListStore((state) => state.items);
  const total = useNotificationListStore((state) => state.total);
  const unread = countUnread(items);
  return (
    <div className="flex shrink-0 items-center gap-3">
      <span className="text-xs text-vel-muted" data-testid="notifications-counts">
        {t('notifications.unread', { count: unread })}
        {desktop && total > items.length ? ` · ${total}` : ''}
      </span>
      {unread > 0 && (
        <button
          type="button"
          disabled={markingAll}
          onClick={onMarkAllRead}
          className={mergeClassNames(
            desktop
              ? 'brief-stamp tex-leather px-3 py-1 text-xs font-semibold text-vel-on-accent'
              : 'text-xs text-vel-text underline underline-offset-4',
            'disabled:cursor-wait disabled:opacity-50',
          )}
        >
          {t('notifications.markAllRead')}
        </button>
      )}
    </div>
  );
}
