// One notification for tests: a fresh, unread development notification with the given fields.
import type { NotificationItem } from '../api/notificationTypes';

export const notificationItem = (id: string, fields: Partial<NotificationItem> = {}): NotificationItem => ({
  id,
  alertId: '',
  title: id,
  body: '',
  monitorId: 'm',
  monitorTitle: '',
  notificationKind: 'development',
  developmentEvent: 'created',
  createdAt: '2026-01-01T00:00:00Z',
  readAt: null,
  ...fields,
});
