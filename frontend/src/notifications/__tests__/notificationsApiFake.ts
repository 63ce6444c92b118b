// The notification REST functions as fakes, for tests that answer them by hand:
// vi.mock(<path of notificationsApi>, () => import(<this file>)).
import { vi } from 'vitest';

export const fetchNotifications = vi.fn();
export const fetchUnreadNotifications = vi.fn();
export const fetchNotification = vi.fn();
export const fetchUnreadCount = vi.fn(async () => 0);
export const markNotificationRead = vi.fn(async () => undefined);
export const markAllNotificationsRead = vi.fn(async () => 0);
export const deleteNotification = vi.fn(async () => undefined);
