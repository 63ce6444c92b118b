// The service's notification endpoints, one request per function; every answer is checked
// against its shape (notificationShapes) before a view sees it.
import { apiClient } from '../../foundation/api/apiClient';
import { requestChecked } from '../../foundation/api/answerShape';
import { idSegment } from '../../foundation/api/idSegment';
import { MarkAllAnswerShape, NotificationPageShape, RequestedNotificationShape, UnreadCountShape } from './notificationShapes';
import type { NotificationItem, NotificationPage } from './notificationTypes';

export interface FetchNotificationsOptions {
  unreadOnly?: boolean;
}

// The empty id, "." and ".." are refused before any request.
const itemPath = (id: string) => `/notifications/${idSegment(id)}`;

export async function fetchNotifications(
  page = 1,
  pageSize = 20,
  options: FetchNotificationsOptions = {},
): Promise<NotificationPage> {
  const query = `page=${page}&pageSize=${pageSize}${options.unreadOnly === true ? '&unreadOnly=true' : ''}`;
  return requestChecked(NotificationPageShape, `/notifications?${query}`);
}

export function fetchUnreadNotifications(pageSize = 20): Promise<NotificationPage> {
  return fetchNotifications(1, pageSize, { unreadOnly: true });
}

/** The unread count (none given: 0); one that is not a whole number of at least 0 fails like a bad response. */
export async function fetchUnreadCount(): Promise<number> {
  return (await requestChecked(UnreadCountShape, '/notifications/unread-count')).count;
}

export async function fetchNotification(id: string): Promise<NotificationItem> {
  const item = await requestChecked(RequestedNotificationShape, itemPath(id));
  return { ...item, id: item.id || id };
}

export async function markNotificationRead(id: string): Promise<void> {
  await apiClient.patch(`${itemPath(id)}/read`);
}

export async function markAllNotificationsRead(): Promise<number> {
  const answer = await requestChecked(MarkAllAnswerShape, '/notifications/read-all', { method: 'patch' });
  return answer?.modified ?? 0;
}

export async function deleteNotification(id: string): Promise<void> {
  await apiClient.delete(itemPath(id));
}
