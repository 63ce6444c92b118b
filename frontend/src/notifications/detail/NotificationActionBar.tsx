// The detail card's actions: one row on the desktop, an "Open monitor" link and a sheet of the
// rest on a phone.
import { Check, Ellipsis, ExternalLink, LayoutDashboard, MessageSquare, Trash2 } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { openExternalUrl } from '../../foundation/desktop/desktopBridge';
import { useLayoutMode } from '../../foundation/frame/useLayoutMode';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { busyControlProps } from '../../foundation/ui/busyControl';
import { NotificationShareButton } from '../../monitoring/share/NotificationShareButton';
import type { NotificationItem } from '../api/notificationTypes';
import { externalSourceLink, notificationDevelopmentsLink } from './detailRules';
import { NotificationActionSheet } from './NotificationActionSheet';

export interface NotificationActionBarProps {
  item: NotificationItem;
  onMarkRead: (id: string) => void;
  marking: boolean;
  onDelete: () => void;
  deleting: boolean;
  onFeedback: () => void;
}

export function NotificationActionBar(props: NotificationActionBarProps) {
  return useLayoutMode() === 'desktop' ? <DesktopActionBar {...props} /> : <MobileActionBar {...props} />;
}

// A label breaks between its words, never inside one, when the pane is narrow.
const barAction =
  'inline-flex items-center gap-1.5 rounded-md px-2.5 py-1.5 text-xs font-semibold text-vel-text wrap-normal transition hover:bg-vel-surface-high/60 disabled:cursor-not-allowed disabled:opacity-45';

function ActionLabel({ icon, children }: { icon: ReactNode; children: ReactNode }) {
  return (
    <>
      <span aria-hidden="true" className="shrink-0">{icon}</span>
      {children}
    </>
  );
}

function DesktopActionBar({ item, onMarkRead, marking, onDelete, deleting, onFeedback }: NotificationActionBarProps) {
  const { t } = useTranslation();
  const source = externalSourceLink(item.link);
  const busy = marking || deleting;
  return (
    <div className="mt-4 flex flex-wrap items-center justify-between gap-2 border-t border-vel-border/30 pt-3">
      <nav aria-label={t('notifications.detail')} className="flex flex-wrap items-center gap-1">
        {source && (
          <button type="button" className={barAction} onClick={() => void openExternalUrl(source)}>
            <ActionLabel icon={<ExternalLink size={14} />}>{t('notifications.openSource')}</ActionLabel>
          </button>
        )}
        <Link to={notificationDevelopmentsLink(item)} className={barAction}>
          <ActionLabel icon={<LayoutDashboard size={14} />}>{t('notifications.openMonitor')}</ActionLabel>
        </Link>
        <NotificationShareButton item={item} className={barAction} />
      </nav>
      <div className="flex flex-wrap items-center gap-1">
        {!item.readAt && (
          <button type="button" className={barAction} {...busyControlProps({ busy: marking, disabled: busy, onClick: () => onMarkRead(item.id) })}>
            <ActionLabel icon={<Check size={14} />}>{marking ? t('common.loading') : t('notifications.markRead')}</ActionLabel>
          </button>
        )}
        <button type="button" className={barAction} disabled={deleting} onClick={onFeedback}>
          <ActionLabel icon={<MessageSquare size={14} />}>{t('feedback.monitorQuality.actionShort')}</ActionLabel>
        </button>
        <button
          type="button"
          className={mergeClassNames(barAction, 'hover:text-vel-danger')}
          {...busyControlProps({ busy: deleting, disabled: busy, onClick: onDelete })}
        >
          <ActionLabel icon={<Trash2 size={14} />}>{deleting ? t('common.loading') : t('notifications.delete')}</ActionLabel>
        </button>
      </div>
    </div>
  );
}

const sheetRow =
  'flex min-h-11 w-full items-center gap-3 rounded-md px-3 text-left text-sm font-medium text-vel-text hover:bg-vel-surface-high/50 disabled:cursor-not-allowed disabled:opacity-45';

function MobileActionBar({ item, marking, onDelete, deleting, onFeedback }: NotificationActionBarProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const source = externalSourceLink(item.link);
  const close = () => setOpen(false);
  const thenClose = (action: () => void) => () => {
    close();
    action();
  };
  return (
    <div className="mt-4 flex items-stretch gap-2 border-t border-vel-border/30 pt-3">
      <Link
        to={notificationDevelopmentsLink(item)}
        className="tex-leather inline-flex min-h-11 flex-1 items-center justify-center gap-2 rounded-md text-sm font-semibold text-vel-on-accent"
      >
        <LayoutDashboard aria-hidden="true" size={16} />
        {t('notifications.openMonitor')}
      </Link>
      <button
        type="button"
        aria-label={t('a11y.moreActions')}
        aria-haspopup="dialog"
        aria-expanded={open}
        {...busyControlProps({ busy: marking || deleting, onClick: () => setOpen(true) })}
        className="inline-flex size-11 shrink-0 items-center justify-center rounded-md border border-vel-border/40 text-vel-text disabled:opacity-45"
      >
        <Ellipsis aria-hidden="true" size={18} />
      </button>
      <NotificationActionSheet open={open} onClose={close}>
        {source && (
          <button type="button" className={sheetRow} onClick={thenClose(() => void openExternalUrl(source))}>
            <ActionLabel icon={<ExternalLink size={16} />}>{t('notifications.openSource')}</ActionLabel>
          </button>
        )}
        <NotificationShareButton item={item} onDone={close} className={sheetRow} />
        <button type="button" className={sheetRow} onClick={thenClose(onFeedback)}>
          <ActionLabel icon={<MessageSquare size={16} />}>{t('feedback.monitorQuality.actionShort')}</ActionLabel>
        </button>
        <button
          type="button"
          className={mergeClassNames(sheetRow, 'text-vel-danger')}
          disabled={deleting}
          onClick={thenClose(onDelete)}
        >
          <ActionLabel icon={<Trash2 size={16} />}>{deleting ? t('common.loading') : t('notifications.delete')}</ActionLabel>
        </button>
      </NotificationActionSheet>
    </div>
  );
}
