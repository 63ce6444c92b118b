// The service's notification endpoints, one request per function.
import { apiClient } from '../../foundation/api/apiClient';
import { ApiError } from '../../foundation/api/apiEnvelope';
import { idSegment } from '../../foundation/api/idSegment';
import { textOf } from '../utils/text';
import type { NotificationItem, NotificationPage } from './notificationTypes';

export interface FetchNotificationsOptions {
  unreadOnly?: boolean;
}

// The empty id, "." and ".." are refused before any request.
const itemPath = (id: string) => `/notifications/${idSegment(id)}`;

/** The four texts read as "" when missing or null, so views never meet undefined. */
export function normalizeNotificationItem(raw: NotificationItem): NotificationItem {
  return {
    ...raw,
    title: textOf(raw.title),
    body: textOf(raw.body),
    monitorTitle: textOf(raw.monitorTitle),
    alertId: textOf(raw.alertId),
  };
}

export async function fetchNotifications(
  page = 1,
  pageSize = 20,
  options: FetchNotificationsOptions = {},
): Promise<NotificationPage> {
  const query = `page=${page}&pageSize=${pageSize}${options.unreadOnly === true ? '&unreadOnly=true' : ''}`;
  const { data } = await apiClient.get<NotificationPage>(`/notifications?${query}`);
  const items = Array.isArray(data?.items) ? data.items.map(normalizeNotificationItem) : [];
  return { items, total: typeof data?.total === 'number' ? data.total : items.length };
}

export function fetchUnreadNotifications(pageSize = 20): Promise<NotificationPage> {
  return fetchNotifications(1, pageSize, { unreadOnly: true });
}

/** The unread count; an answer that is not a whole number of at least 0 fails like a bad response. */
export async function fetchUnreadCount(): Promise<number> {
  const { data } = await apiClient.get<{ count?: unknown }>('/notifications/unread-count');
  const count = data?.count;
  if (typeof count !== 'number' || !Number.isInteger(count) || count < 0) {
    throw new ApiError(`unread count answer is not a count: ${JSON.stringify(count)}`, 0);
  }
  return count;
}

export async function fetchNotification(id: string): Promise<NotificationItem> {
  const { data } = await apiClient.get<NotificationItem>(itemPath(id));
  return normalizeNotificationItem(data);
}

export async function markNotificationRead(id: string): Promise<void> {
  await apiClient.patch(`${itemPath(id)}/read`);
}

export async function markAllNotificationsRead(): Promise<number> {
  const { data } = await apiClient.patch<{ modified?: unknown }>('/notifications/read-all');
  return typeof data?.modified === 'number' ? data.modified : 0;
}

export async function deleteNotification(id: string): Promise<void> {
  await apiClient.delete(itemPath(id));
}
