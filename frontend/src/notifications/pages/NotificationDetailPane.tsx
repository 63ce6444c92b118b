// The desktop's right-hand pane: the selected notification's card, its loading text, or a hint to
// pick one.
import { useTranslation } from 'react-i18next';
import { NotificationDetailCard } from '../detail/NotificationDetailCard';
import type { DetailCopy } from './useDetailCopy';

export interface NotificationDetailPaneProps {
  detail: DetailCopy;
  marking: boolean;
  deleting: boolean;
  onMarkRead: (id: string) => void;
  onDelete: (id: string) => void;
  /** The notification whose card takes the focus when it shows (opened from an alert), if any. */
  focusId: string | null;
}

export function NotificationDetailPane({ detail, marking, deleting, onMarkRead, onDelete, focusId }: NotificationDetailPaneProps) {
  const { t } = useTranslation();
  if (detail.loading) return <p className="py-12 text-center text-sm text-vel-muted">{t('common.loading')}</p>;
  const { item } = detail;
  if (item) {
    return (
      <NotificationDetailCard
        item={item}
        marking={marking}
        deleting={deleting}
        onMarkRead={onMarkRead}
        onDelete={() => onDelete(item.id)}
        takeFocus={item.id === focusId}
      />
    );
  }
  return (
    <div className="flex h-full flex-col items-center justify-center gap-1 py-12 text-center">
      <p className="font-serif text-base font-semibold text-vel-text">{t('workspace.selectNotification')}</p>
      <p className="max-w-[24rem] text-xs text-vel-muted">{t('notifications.selectHint')}</p>
    </div>
  );
}
