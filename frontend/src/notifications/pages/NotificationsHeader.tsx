// The list page's header: how many held notifications are unread (on the desktop also how many the
// service holds in all, when that is more) and "Mark all read" while any is.
import { useEffectEvent, useLayoutEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { busyControlProps } from '../../foundation/ui/busyControl';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { useNotificationListStore } from '../stores/useNotificationListStore';
import { countUnread } from './listRules';

export interface NotificationsHeaderProps {
  desktop: boolean;
  markingAll: boolean;
  onMarkAllRead: () => void;
  /** "Mark all read" went away with the keyboard on it (nothing held is unread any more): moves the keyboard on. */
  onMarkAllGone: () => void;
}

export function NotificationsHeader({ desktop, markingAll, onMarkAllRead, onMarkAllGone }: NotificationsHeaderProps) {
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
        <MarkAllButton desktop={desktop} busy={markingAll} onPress={onMarkAllRead} onGone={onMarkAllGone}>
          {t('notifications.markAllRead')}
        </MarkAllButton>
      )}
    </div>
  );
}

interface MarkAllButtonProps {
  desktop: boolean;
  busy: boolean;
  onPress: () => void;
  onGone: () => void;
  children: string;
}

// Busy, not disabled, while it runs: it keeps the keyboard. It goes once nothing held is unread,
// whenever that is (its own answer, the load that settles the list after it, a read elsewhere),
// and hands the keyboard on as it goes; its removal would drop it to the page body.
function MarkAllButton({ desktop, busy, onPress, onGone, children }: MarkAllButtonProps) {
  const button = useRef<HTMLButtonElement>(null);
  const handOn = useEffectEvent(onGone);
  useLayoutEffect(() => {
    const shown = button.current;
    // Still in the document here: a removed element's cleanups run before it is taken out.
    return () => {
      if (shown && document.activeElement === shown) handOn();
    };
  }, []);
  return (
    <button
      ref={button}
      type="button"
      {...busyControlProps({ busy, onClick: onPress })}
      className={mergeClassNames(
        desktop
          ? 'brief-stamp tex-leather px-3 py-1 text-xs font-semibold text-vel-on-accent'
          : 'text-xs text-vel-text underline underline-offset-4',
        'disabled:cursor-wait disabled:opacity-50',
      )}
    >
      {children}
    </button>
  );
}
