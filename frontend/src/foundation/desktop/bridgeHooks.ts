// Named hook points through which the foundation reaches features that are built on top of it,
// so that the foundation imports none of them:
//
// - the unread count: the notifications feature registers one source of it, read two ways: now,
//   outside React (clearing the attention request re-sends the tray badge with it), and as a hook
//   for both app shells' badge (which may also keep the count fresh). Until then it reads 0.
// - opening a notification: the notifications feature registers its in-app navigation to the
//   notification's detail page; a click on a system notification ends there. Until then opening
//   does nothing.
//
// Each register function answers a function that takes the registration back (restoring the
// default when it is still the current one).
import { createHookPoint } from '../hookPoint';

export interface UnreadCountSource {
  /** The count now. */
  read(): number;
  /** The count as a hook; registered before the shells first render, and never swapped while they are shown. */
  useCount(): number;
}

export type NotificationOpener = (notificationId: string) => void | Promise<void>;

const unreadCountSource = createHookPoint<UnreadCountSource>({ read: () => 0, useCount: () => 0 });
const notificationOpener = createHookPoint<NotificationOpener>(() => {});

export const registerUnreadCountSource = unreadCountSource.register;
export const registerNotificationOpener = notificationOpener.register;

/** The current unread count as the registered source reports it. */
export function readUnreadCount(): number {
  return unreadCountSource.current().read();
}

/** The registered source's hook, for the shells' badge. */
export function useRegisteredUnreadCount(): number {
  const { useCount } = unreadCountSource.current();
  return useCount();
}

/** Opens the notification through the registered opener. */
export async function openRegisteredNotification(notificationId: string): Promise<void> {
  await notificationOpener.current()(notificationId);
}
