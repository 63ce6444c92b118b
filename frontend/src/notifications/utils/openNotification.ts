// Opening one notification's detail page: within the page through the router's navigate function
// once the navigator binder registered it, else by loading the page at that path.
import { leaveLayers } from '../../foundation/ui/overlayStack';

/** What an opening hands the notification's page in the router's state. */
export interface NotificationOpenState {
  /** The page moves the keyboard to this notification once it shows it (see notificationFocusOf). */
  focusNotification: string;
}

export type NotificationNavigate = (path: string, state?: NotificationOpenState) => void;

let navigator: NotificationNavigate | null = null;

/** Full page loads; a seam of its own so tests can watch them. */
export const notificationPageLoad = {
  assign(path: string): void {
    window.location.assign(path);
  },
};

export function notificationPath(id: string): string {
  return `/app/notifications/${encodeURIComponent(id)}`;
}

export function registerNotificationNavigator(navigate: NotificationNavigate): void {
  navigator = navigate;
}

/** Forgets `navigate` when it is still the registered one (or any navigator, without an argument). */
export function unregisterNotificationNavigator(navigate?: NotificationNavigate): void {
  if (navigate === undefined || navigator === navigate) navigator = null;
}

export interface OpenNotificationOptions {
  /**
   * The control that opened it went away with the keyboard's focus (an alert's View): the page
   * gives the focus to the notification once it shows it, if the keyboard is still nowhere.
   */
  takeFocus?: boolean;
}

/**
 * Shows the notification: the reader and the drawers, questions and lists open over the page it
 * leaves close first (none hands the focus back to its opener), so the notification is what the
 * user sees and, with `takeFocus`, its headline gets the keyboard.
 */
export function openNotification(id: string, { takeFocus = false }: OpenNotificationOptions = {}): void {
  const path = notificationPath(id);
  if (!navigator) {
    notificationPageLoad.assign(path);
    return;
  }
  leaveLayers();
  if (takeFocus) navigator(path, { focusNotification: id });
  else navigator(path);
}

/** The notification that the router's state asks the page to give the focus to, if any. */
export function notificationFocusOf(state: unknown): string | null {
  const wanted = (state as Partial<NotificationOpenState> | null)?.focusNotification;
  return typeof wanted === 'string' ? wanted : null;
}
