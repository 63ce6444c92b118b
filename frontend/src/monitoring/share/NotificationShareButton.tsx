// Shares one notification as a card, from its detail.
import { useTranslation } from 'react-i18next';
import { useUserTimeZone } from '../../foundation/session/useUserTimeZone';
import { busyControlProps } from '../../foundation/ui/busyControl';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import type { NotificationItem } from '../../notifications/api/notificationTypes';
import { buildNotificationShareModel } from './shareBuilders';
import { ShareIcon } from './ShareIcon';
import { useShareAction } from './useShareAction';
import { useSharePreview } from './useSharePreview';

export interface NotificationShareButtonProps {
  item: NotificationItem;
  className?: string;
  /** Called once the preview has closed, as a sheet holding the button closes only then. */
  onDone?: () => void;
}

export function NotificationShareButton({ item, className, onDone }: NotificationShareButtonProps) {
  const { t } = useTranslation();
  const zone = useUserTimeZone();
  const preview = useSharePreview();
  const { busy, run } = useShareAction();
  const share = () => run(() => preview.shareModel(buildNotificationShareModel(item, zone))).then(() => onDone?.());

  return (
    <>
      <button
        type="button"
        data-testid="notification-share"
        {...busyControlProps({ busy, onClick: () => void share() })}
        className={mergeClassNames(
          'inline-flex items-center gap-1.5 text-sm text-vel-muted hover:text-vel-text disabled:cursor-default disabled:opacity-60',
          className,
        )}
      >
        <ShareIcon />
        {t('share.action')}
      </button>
      {preview.node}
    </>
  );
}
