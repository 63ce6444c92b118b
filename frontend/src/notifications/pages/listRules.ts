// The notification pages' rules that need no view: the page size, which ids stay pinned, and the
// texts chosen from tables.
import { ApiError } from '../../foundation/api/apiEnvelope';
import { translate } from '../../foundation/i18n/i18n';
import type { NotificationItem } from '../api/notificationTypes';
import { findThreadOf, groupNotificationThreads, type ReadFilter, type TypeFilter } from '../threads/notificationThreads';
import { textOf } from '../utils/text';

export const NOTIFICATION_LIST_PAGE_SIZE = 50;

/** The read tabs and type chips of the filter bar, in their order. */
export const READ_FILTER_KEYS: ReadonlyArray<[ReadFilter, string]> = [
  ['all', 'notifications.filterAll'],
  ['unread', 'notifications.filterUnread'],
];

export const TYPE_FILTER_KEYS: ReadonlyArray<[TypeFilter, string]> = [
  ['all', 'notifications.filterTypeAll'],
  ['created', 'notifications.filterTypeCreated'],
  ['updated', 'notifications.filterTypeUpdated'],
];

/** The grouping toggle's text after the current state, in the normal and the compact bar. */
export const GROUPING_KEYS = Object.freeze({
  normal: { on: 'notifications.groupByMonitorOn', off: 'notifications.groupByMonitorOff' },
  compact: { on: 'notifications.groupCompactOn', off: 'notifications.groupCompactOff' },
});

/** The event chip of a development notification, by its `developmentEvent`. */
export const NOTIFICATION_EVENT_KEYS = Object.freeze({
  created: 'notifications.filterTypeCreated',
  updated: 'notifications.filterTypeUpdated',
});

/** The ids that pass every filter: the selected notification's whole thread, else the id alone. */
export function pinnedIdsFor(items: readonly NotificationItem[], selectedId: string | null): ReadonlySet<string> {
  if (!selectedId) return new Set();
  const thread = findThreadOf(groupNotificationThreads(items), selectedId);
  return new Set(thread ? thread.items.map((item) => item.id) : [selectedId]);
}

export function countUnread(items: readonly NotificationItem[]): number {
  return items.reduce((count, item) => (item.readAt ? count : count + 1), 0);
}

/** The failure's own message when the REST client raised it, else the fallback text. */
export function apiErrorText(error: unknown, fallbackKey: string): string {
  return error instanceof ApiError && error.message ? error.message : translate(fallbackKey);
}

/** A load failure shows any error's message. */
export function loadErrorText(error: unknown): string {
  return error instanceof Error && error.message ? error.message : translate('common.loadFailed');
}

/** Who a row names: the source, else its "@handle", else the monitor. */
export function rowSourceLabel(item: NotificationItem): string {
  const source = textOf(item.sourceDisplayName).trim();
  if (source) return source;
  const handle = textOf(item.authorScreenName).trim();
  if (handle) return `@${handle}`;
  return textOf(item.monitorTitle).trim() || translate('notifications.unnamedMonitor');
}
