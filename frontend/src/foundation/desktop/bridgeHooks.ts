// Named hook points through which the desktop bridge reaches features that
// are built on top of the foundation, so that the foundation imports none of
// them:
//
// - the unread count: the notifications feature registers a reader of its
//   unread store's current `count`; clearing the attention request re-sends
//   the tray badge with it. Until then the count reads as 0.
// - opening a notification: the notifications feature registers its
//   in-app navigation to the notification's detail page; a click on a system
//   notification ends there. Until then opening does nothing.
//
// Each register function answers a function that takes the registration back
// (restoring the default when it is still the current one).
import { createHookPoint } from '../hookPoint';

export type UnreadCountSource = () => number;
export type NotificationOpener = (notificationId: string) => void | Promise<void>;

const unreadCountSource = createHookPoint<UnreadCountSource>(() => 0);
const notificationOpener = createHookPoint<NotificationOpener>(() => {});

export const registerUnreadCountSource = unreadCountSource.register;
export const registerNotificationOpener = notificationOpener.register;

/** The current unread count as the registered source reports it. */
export function readUnreadCount(): number {
  return unreadCountSource.current()();
}

/** Opens the notification through the registered opener. */
export async function openRegisteredNotification(notificationId: string): Promise<void> {
  await notificationOpener.current()(notificationId);
}
