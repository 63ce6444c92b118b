// How the service's answers meet the read marks set here. A read is marked at once and told to the
// service afterwards, so an answer asked for before the read reached the service still shows the
// notification unread.
import type { NotificationItem } from '../api/notificationTypes';
import { instant } from './notificationThreads';

/**
 * A loaded page with the read marks set here kept while the service does not report them yet;
 * for ids whose read request the service refused, the service's own value counts.
 */
export function mergeReadMarks(
  loaded: readonly NotificationItem[],
  held: readonly NotificationItem[],
  unconfirmed: ReadonlySet<string>,
): NotificationItem[] {
  const heldReadAt = new Map(held.map((item) => [item.id, item.readAt]));
  return loaded.map((item) => {
    const own = item.readAt || null;
    const readAt = own ?? (unconfirmed.has(item.id) ? null : (heldReadAt.get(item.id) ?? null));
    return { ...item, readAt };
  });
}

/**
 * What the unread notifications fetched on a connection bring into a loaded list, in their order:
 * those it holds and those newer than everything it holds (times compared as instants), with the
 * read marks set here kept as a load keeps them.
 */
export function unreadToMerge(
  held: readonly NotificationItem[],
  unread: readonly NotificationItem[],
  unconfirmed: ReadonlySet<string>,
): NotificationItem[] {
  const newest = held.reduce((latest, item) => Math.max(latest, instant(item.createdAt)), Number.NEGATIVE_INFINITY);
  const heldIds = new Set(held.map((item) => item.id));
  const missed = unread.filter((item) => heldIds.has(item.id) || instant(item.createdAt) > newest);
  return mergeReadMarks(missed, held, unconfirmed);
}
