// How a gate decision's moment reads in the list, in the viewer's zone.
import { parseInZone } from '../../foundation/time/calendarDay';

/** "M/D HH:mm:ss" within the zone's current year, else "YYYY/M/D HH:mm:ss"; empty when unreadable. */
export function decisionFullTime(iso: string | undefined, zone: string, now: number = Date.now()): string {
  const moment = parseInZone(iso, zone);
  if (!moment) return '';
  const thisYear = parseInZone(new Date(now).toISOString(), zone)?.year();
  return moment.format(moment.year() === thisYear ? 'M/D HH:mm:ss' : 'YYYY/M/D HH:mm:ss');
}

function instant(iso: string | undefined): number {
  const value = iso ? Date.parse(iso) : Number.NaN;
  return Number.isNaN(value) ? Number.NEGATIVE_INFINITY : value;
}

/** Newest first; unreadable times last, ties in their given order. */
export function newestFirst<T extends { createdAt?: string }>(items: readonly T[]): T[] {
  return items
    .map((item, index) => ({ item, index, at: instant(item.createdAt) }))
    .sort((a, b) => (a.at === b.at ? a.index - b.index : b.at - a.at))
    .map((entry) => entry.item);
}
