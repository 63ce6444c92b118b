// What a list answer leaves in the store. The answer was produced when the service read it, which
// may be before what this page did while it was out: it never brings back a notification deleted
// since, and never drops one pushed since.
import type { NotificationItem, NotificationPage } from '../api/notificationTypes';
import type { NotificationListFields } from '../stores/useNotificationListStore';
import { mergeReadMarks } from '../threads/readMarks';

export type HeldList = Pick<NotificationListFields, 'items' | 'removedIds' | 'unconfirmedReadIds' | 'arrivals'>;

/**
 * The held list after a load asked when `arrivalsAsked` notifications had arrived: the answer's
 * items without the deleted ones (each also counted off its total), after the notifications that
 * arrived since and that the answer does not hold (each counted in), with the read marks set here
 * kept as `mergeReadMarks` keeps them.
 */
export function listAfterLoad(page: NotificationPage, held: HeldList, arrivalsAsked: number): { items: NotificationItem[]; total: number } {
  const removed = new Set(held.removedIds);
  const answered = page.items.filter((item) => !removed.has(item.id));
  const answeredIds = new Set(answered.map((item) => item.id));
  const since = new Set(held.arrivals.slice(arrivalsAsked));
  const pushed = held.items.filter((item) => since.has(item.id) && !answeredIds.has(item.id));
  const stale = page.items.length - answered.length;
  return {
    items: [...pushed, ...mergeReadMarks(answered, held.items, new Set(held.unconfirmedReadIds))],
    total: Math.max(0, page.total - stale) + pushed.length,
  };
}
