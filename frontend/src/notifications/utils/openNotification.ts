// Opening one notification's detail page: within the page through the router's navigate function
// once the navigator binder registered it, else by loading the page at that path.

export type NotificationNavigate = (path: string) => void;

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

export function openNotification(id: string): void {
  const path = notificationPath(id);
  if (navigator) navigator(path);
  else notificationPageLoad.assign(path);
}
