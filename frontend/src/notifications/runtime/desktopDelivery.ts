// A new notification in the desktop shell: the in-app alert, the toast, and in the background the
// attention request and the flashing tray.
import { desktopBridge } from '../../foundation/desktop/desktopBridge';
import type { RealtimeNotification } from '../api/notificationTypes';
import { useInAppAlertStore } from '../stores/useInAppAlertStore';
import { useNotificationUnreadStore } from '../stores/useNotificationUnreadStore';
import { textOf } from '../utils/text';

export const FOREGROUND_ALERT_MS = 12000;
export const BACKGROUND_ALERT_MS = 300000;

const ignore = () => undefined;

/**
 * In front the user sees the alert and a toast; in the background (or for a replayed event, even
 * in front) the alert stays longer, the window asks for attention and the tray flashes until the
 * user comes back. `stillWanted` is asked after the window answered, so an event that outlived its
 * session delivers nothing.
 */
export async function deliverToDesktop(
  payload: RealtimeNotification,
  stillWanted: () => boolean = () => true,
): Promise<void> {
  const inFront = await desktopBridge.isDesktopAppInForeground();
  if (!stillWanted()) return;
  const background = !inFront || payload.replayed === true;
  useInAppAlertStore.getState().pushFromPayload(payload, background ? BACKGROUND_ALERT_MS : FOREGROUND_ALERT_MS);
  desktopBridge
    .showDesktopNotification({
      title: textOf(payload.title),
      body: textOf(payload.body),
      notificationId: payload.notificationId,
    })
    .catch(ignore);
  if (!background) return;
  desktopBridge.requestDesktopUserAttention().catch(ignore);
  const count = useNotificationUnreadStore.getState().count;
  desktopBridge.flashDesktopTray(count > 0 ? count : 1).catch(ignore);
  if (inFront) return;
  // A user who came back while the flash was being asked for (the window's focus then came before
  // the flash and stopped nothing) is in front now: the shell takes this clear after the flash.
  if (await desktopBridge.isDesktopAppInForeground()) desktopBridge.clearDesktopUserAttention().catch(ignore);
}
