// A notification of the browser, shown for a new notification while the tab is hidden.
import { isDesktopShell } from '../../foundation/desktop/desktopBridge';
import type { RealtimeNotification } from '../api/notificationTypes';
import { notificationPageLoad, notificationPath, openNotification } from '../utils/openNotification';
import { textOf } from '../utils/text';
import { pageNotificationApi } from '../../foundation/desktop/notifications';

/** From the sign-in page the router has no app routes yet, so the detail page loads in full. */
export function openNotificationFromBrowser(id: string): void {
  if (window.location.pathname.startsWith('/login')) notificationPageLoad.assign(notificationPath(id));
  else openNotification(id);
}

/** Answers whether a notification was shown. */
export function showBrowserNotification(payload: RealtimeNotification): boolean {
  if (isDesktopShell()) return false;
  if (typeof document !== 'undefined' && document.visibilityState === 'visible') return false;
  const api = pageNotificationApi();
  if (!api || api.permission !== 'granted') return false;
  try {
    const notification = new api(textOf(payload.title), {
      body: textOf(payload.body),
      tag: payload.notificationId,
      silent: false,
    });
    notification.onclick = () => {
      window.focus();
      notification.close();
      openNotificationFromBrowser(payload.notificationId);
    };
    return true;
  } catch {
    return false;
  }
}
