import { useEffect } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';
import { OVERLAY_LAYER } from '../../foundation/ui/overlayLayers';
import { stayWithinReach } from '../../foundation/ui/overlayStack';
import { useInAppAlertStore, type InAppAlert } from '../stores/useInAppAlertStore';
import { openNotification } from '../utils/openNotification';
import { useAlertKeyboard } from './alertKeyboard';
import { InAppAlertCard } from './InAppAlertCard';

/**
 * The live alerts at the top right, each until it expires or is dismissed. They block nothing
 * (no layer of the overlay stack), and over a drawer, which they draw above, the keyboard still
 * reaches them.
 */
export function InAppAlertStack() {
  const { t } = useTranslation();
  const alerts = useInAppAlertStore((state) => state.alerts);
  const dismiss = useInAppAlertStore((state) => state.dismiss);
  // Dismissed or run out, an alert that held the keyboard hands it on.
  const { region, onFocus, dismissHandingOn } = useAlertKeyboard(alerts, dismiss);
  const shown = alerts.length > 0;

  useEffect(() => {
    const node = region.current;
    if (!shown || !node) return undefined;
    return stayWithinReach(node);
  }, [shown, region]);

  useEffect(() => {
    const now = Date.now();
    const timers = alerts.map((alert) => setTimeout(() => dismissHandingOn(alert.id), Math.max(0, alert.expiresAt - now)));
    return () => timers.forEach(clearTimeout);
  }, [alerts, dismissHandingOn]);

  if (alerts.length === 0) return null;

  const onView = (alert: InAppAlert) => {
    dismiss(alert.id);
    // The card goes, and the keyboard's focus with it: the notification's page takes it.
    openNotification(alert.notificationId, { takeFocus: true });
  };

  return createPortal(
    <section
      ref={region}
      onFocus={onFocus}
      aria-label={t('notifications.alert.regionLabel')}
      className={mergeClassNames(
        'pointer-events-none fixed top-4 right-4 left-4 flex flex-col items-end gap-3 md:top-5 md:right-5 md:left-auto',
        OVERLAY_LAYER.alertStack,
      )}
    >
      {alerts.map((alert) => (
        <InAppAlertCard key={alert.id} alert={alert} onView={onView} onDismiss={(shown) => dismissHandingOn(shown.id)} />
      ))}
    </section>,
    document.body,
  );
}
