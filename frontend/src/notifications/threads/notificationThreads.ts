// How the notification pages read and fold notifications: the headline and second line, the
// type, the read and type filters, threads of one development and groups by monitor.
import type { NotificationItem } from '../api/notificationTypes';
import { textOf } from '../utils/text';

export type NotificationType = 'created' | 'updated' | 'other';
export type ReadFilter = 'all' | 'unread';
export type TypeFilter = 'all' | 'created' | 'updated';

export interface NotificationThread {
  key: string;
  items: NotificationItem[];
  latest: NotificationItem;
}

export interface NotificationMonitorGroup {
  monitorId: string;
  monitorTitle: string;
  threads: NotificationThread[];
  unreadCount: number;
}

const trimmed = (value: unknown) => textOf(value).trim();

export function notificationHeadline(item: NotificationItem): string {
  const title = trimmed(item.title);
  const body = trimmed(item.body);
  const monitor = trimmed(item.monitorTitle);
  if (body && (!title || title === monitor || title === body)) return body;
  if (title && title !== monitor) return title;
  return body || title || monitor;
}

export function notificationSecondaryText(item: NotificationItem): string | null {
  const headline = notificationHeadline(item);
  const monitor = trimmed(item.monitorTitle);
  for (const text of [trimmed(item.body), trimmed(item.title)]) {
    if (text && text !== headline && text !== monitor) return text;
  }
  return null;
}

export function notificationType(item: NotificationItem): NotificationType {
  if (item.notificationKind === 'monitor_update') return 'other';
  return item.developmentEvent === 'updated' ? 'updated' : 'created';
}

export interface NotificationFilters {
  read: ReadFilter;
  type: TypeFilter;
  pinnedIds?: ReadonlySet<string>;
}

/** The items that pass; a pinned id (the open thread) always does. */
export function filterNotifications(items: readonly NotificationItem[], { read, type, pinnedIds }: NotificationFilters): NotificationItem[] {
  return items.filter((item) => {
    if (pinnedIds?.has(item.id)) return true;
    if (read === 'unread' && item.readAt) return false;
    return type === 'all' || notificationType(item) === type;
  });
}

/** Milliseconds of a time; a missing or unreadable time counts as the epoch, so it sorts last. */
export function instant(iso: unknown): number {
  const value = Date.parse(textOf(iso));
  return Number.isNaN(value) ? 0 : value;
}

/** Newest first by `at`; ties keep their order. */
function newestFirst<T>(entries: readonly T[], at: (entry: T) => unknown): T[] {
  return entries
    .map((entry, index) => ({ entry, index, time: instant(at(entry)) }))
    .sort((a, b) => b.time - a.time || a.index - b.index)
    .map(({ entry }) => entry);
}

export function threadKeyOf(item: NotificationItem): string {
  return trimmed(item.developmentId) || `n:${item.id}`;
}

export function groupNotificationThreads(items: readonly NotificationItem[]): NotificationThread[] {
  const byKey = new Map<string, NotificationItem[]>();
  for (const item of items) {
    const key = threadKeyOf(item);
    const held = byKey.get(key);
    if (held) held.push(item);
    else byKey.set(key, [item]);
  }
  const threads = [...byKey].map(([key, members]) => {
    const sorted = newestFirst(members, (item) => item.createdAt);
    return { key, items: sorted, latest: sorted[0] };
  });
  return newestFirst(threads, (thread) => thread.latest.createdAt);
}

export function groupThreadsByMonitor(threads: readonly NotificationThread[]): NotificationMonitorGroup[] {
  const byMonitor = new Map<string, NotificationMonitorGroup>();
  for (const thread of threads) {
    const monitorId = trimmed(thread.latest.monitorId) || '_';
    let group = byMonitor.get(monitorId);
    if (!group) {
      const monitorTitle = trimmed(thread.latest.monitorTitle) || trimmed(thread.latest.title);
      group = { monitorId, monitorTitle, threads: [], unreadCount: 0 };
      byMonitor.set(monitorId, group);
    }
    group.threads.push(thread);
    if (thread.items.some((item) => !item.readAt)) group.unreadCount += 1;
  }
  return newestFirst([...byMonitor.values()], (group) => group.threads[0].latest.createdAt);
}

/** The latest notification, read only when the whole thread is. */
export function threadSummaryItem(thread: NotificationThread): NotificationItem {
  const allRead = thread.items.every((item) => item.readAt);
  return { ...thread.latest, readAt: allRead ? thread.latest.readAt : null };
}

export function findThreadOf(threads: readonly NotificationThread[], id: string): NotificationThread | undefined {
  return threads.find((thread) => thread.items.some((item) => item.id === id));
}

/** Marks the thread's unread notifications read in the held items, at `readAt`. */
export function markThreadReadLocally(
  items: NotificationItem[],
  thread: NotificationThread,
  readAt: string,
): { items: NotificationItem[]; markedIds: string[] } {
  const markedIds = thread.items.filter((item) => !item.readAt).map((item) => item.id);
  if (markedIds.length === 0) return { items, markedIds };
  const marked = new Set(markedIds);
  return { items: items.map((item) => (marked.has(item.id) ? { ...item, readAt: item.readAt ?? readAt } : item)), markedIds };
}
