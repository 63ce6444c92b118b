// What the manage page derives from its rows: their order and the small badge each row carries.
import { newLast24h, sourceCount, type Monitor } from '../api/monitorRecords';

type Translate = (key: string) => string;

/** The instant a row sorts by: when it was subscribed, else created; NaN when neither reads as a time. */
function sortInstant(monitor: Pick<Monitor, 'subscribedAt' | 'createdAt'>): number {
  for (const value of [monitor.subscribedAt, monitor.createdAt]) {
    if (typeof value !== 'string') continue;
    const instant = Date.parse(value);
    if (!Number.isNaN(instant)) return instant;
  }
  return Number.NaN;
}

/**
 * Newest first by subscription, else creation. Rows without a readable time go last, and rows
 * that tie keep the service's order, so the list does not reshuffle between loads.
 */
export function sortManagedRows<T extends Pick<Monitor, 'subscribedAt' | 'createdAt'>>(rows: readonly T[]): T[] {
  return rows
    .map((row, index) => ({ row, index, instant: sortInstant(row) }))
    .sort((a, b) => {
      const aKnown = !Number.isNaN(a.instant);
      const bKnown = !Number.isNaN(b.instant);
      if (aKnown !== bKnown) return aKnown ? -1 : 1;
      if (aKnown && a.instant !== b.instant) return b.instant - a.instant;
      return a.index - b.index;
    })
    .map(({ row }) => row);
}

/** The badge text: the official mark, else "+" and the new items of 24 hours, else the source count. */
export function managedMonitorBadge(monitor: Pick<Monitor, 'isOfficial' | 'metrics' | 'sourceIds'>, t: Translate): string {
  if (monitor.isOfficial) return t('monitors.official.badge');
  const fresh = newLast24h(monitor);
  return fresh > 0 ? `+${fresh}` : String(sourceCount(monitor));
}
