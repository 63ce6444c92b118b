// The phone's bottom sheet of the detail card's less frequent actions.
import { useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { useBodyScrollLock } from '../../foundation/ui/bodyScrollLock';
import { DIALOG_PANEL, DialogBody } from '../../foundation/ui/DialogBody';
import { useFocusLayer } from '../../foundation/ui/useFocusLayer';

export interface NotificationActionSheetProps {
  open: boolean;
  onClose: () => void;
  children?: ReactNode;
}

export function NotificationActionSheet({ open, onClose, children }: NotificationActionSheetProps) {
  const { t } = useTranslation();
  const sheetRef = useRef<HTMLDivElement>(null);
  useBodyScrollLock(open);
  useFocusLayer(sheetRef, open, { onEscape: onClose });
  if (!open) return null;
  return createPortal(
    <div className="fixed inset-0 z-[110]">
      <button
        type="button"
        aria-label={t('common.cancel')}
        onClick={onClose}
        className="absolute inset-0 size-full cursor-default bg-black/35"
      />
      <div
        ref={sheetRef}
        role="dialog"
        aria-modal="true"
        aria-label={t('notifications.moreActions')}
        tabIndex={-1}
        className={`absolute inset-x-0 outline-none bottom-0 mx-auto w-full max-w-[32rem] rounded-t-xl bg-vel-surface px-3 pt-2 pb-[calc(0.5rem+env(safe-area-inset-bottom))] shadow-2xl ${DIALOG_PANEL}`}
      >
        <DialogBody>{children}</DialogBody>
        <div className="mt-1 shrink-0 border-t border-vel-border/30 pt-1">
          <button
            type="button"
            onClick={onClose}
            className="min-h-11 w-full rounded-md text-sm font-semibold text-vel-muted hover:bg-vel-surface-high/50"
          >
            {t('common.cancel')}
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
