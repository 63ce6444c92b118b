// Developments grouped by calendar day in the user's zone, in the order given.
import { dayKey } from '../../foundation/time/calendarDay';
import type { Development } from '../api/monitorRecords';
import { developmentSortTime, type DevelopmentSortMode } from './developmentTimes';

export interface DayGroup {
  /** "YYYY-MM-DD"; null for the entries without a usable time. */
  key: string | null;
  items: Development[];
}

/** Groups in the order of their first entries, each day by the time that `timeOf` picks. */
export function groupByDayOf(items: readonly Development[], timeOf: (item: Development) => string, zone: string): DayGroup[] {
  const groups = new Map<string | null, DayGroup>();
  for (const item of items) {
    const key = dayKey(timeOf(item), zone);
    let group = groups.get(key);
    if (!group) {
      group = { key, items: [] };
      groups.set(key, group);
    }
    group.items.push(item);
  }
  return [...groups.values()];
}

export function groupByDay(items: readonly Development[], mode: DevelopmentSortMode, zone: string): DayGroup[] {
  return groupByDayOf(items, (item) => developmentSortTime(item, mode), zone);
}
