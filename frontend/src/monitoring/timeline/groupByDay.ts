// Developments grouped by calendar day in the user's zone, in the order given.
import { dayAndClock, dayKey, updatedOnOtherDay, type OtherDayUpdate } from '../../foundation/time/calendarDay';
import type { Development } from '../api/monitorRecords';
import { developmentSortTime, developmentTimelineTime, type DevelopmentSortMode } from './developmentTimes';

export interface DayGroup<Entry = Development> {
  /** "YYYY-MM-DD"; null for the entries without a usable time. */
  key: string | null;
  items: Entry[];
}

/** One entry of the timeline with its times read once, when the list is grouped. */
export interface TimelineEntry {
  development: Development;
  /** Its id, made unique in the list should the service repeat one. */
  key: string;
  /** "HH:mm" of the time that places it; empty without one. */
  clock: string;
  /** The days it started and was last updated on, when they differ. */
  otherDay: OtherDayUpdate | null;
}

/** Groups in the order of their first entries. */
function collect<Entry>(placed: ReadonlyArray<readonly [string | null, Entry]>): DayGroup<Entry>[] {
  const groups = new Map<string | null, DayGroup<Entry>>();
  for (const [key, entry] of placed) {
    let group = groups.get(key);
    if (!group) {
      group = { key, items: [] };
      groups.set(key, group);
    }
    group.items.push(entry);
  }
  return [...groups.values()];
}

/** Each day by the time that `timeOf` picks. */
export function groupByDayOf(items: readonly Development[], timeOf: (item: Development) => string, zone: string): DayGroup[] {
  return collect(items.map((item) => [dayKey(timeOf(item), zone), item] as const));
}

/** The timeline's days in the given order, each entry with its clock time and other-day update. */
export function timelineDays(items: readonly Development[], mode: DevelopmentSortMode, zone: string): DayGroup<TimelineEntry>[] {
  const seen = new Map<string, number>();
  return collect(
    items.map((development) => {
      const placed = dayAndClock(developmentSortTime(development, mode), zone);
      const otherDay = updatedOnOtherDay(developmentTimelineTime(development), development.lastMeaningfulAt, zone);
      const repeats = seen.get(development.id) ?? 0;
      seen.set(development.id, repeats + 1);
      const key = repeats === 0 ? development.id : `${development.id}#${repeats}`;
      return [placed?.day ?? null, { development, key, clock: placed?.clock ?? '', otherDay }] as const;
    }),
  );
}
