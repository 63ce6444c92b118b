// Moments by calendar day and clock time in a zone: grouping and labelling lists by day. Lists
// label thousands of entries at once, so the zone's calendar is read through one cached
// formatter per zone rather than a date object per call.
import dayjs, { type Dayjs } from 'dayjs';
import { normalizeTimeZone } from './timeZone';

export interface DayLabelTexts {
  today: string;
  yesterday: string;
}

export interface OtherDayUpdate {
  startedDay: string;
  updateDay: string;
  updateTime: string;
}

interface ZonedParts {
  year: string;
  month: string;
  day: string;
  hour: string;
  minute: string;
}

const formatters = new Map<string, Intl.DateTimeFormat | null>();

function formatterOf(zone: string): Intl.DateTimeFormat | null {
  let formatter = formatters.get(zone);
  if (formatter === undefined) {
    try {
      formatter = new Intl.DateTimeFormat('en-US', {
        timeZone: zone,
        year: 'numeric',
        month: '2-digit',
        day: '2-digit',
        hour: '2-digit',
        minute: '2-digit',
        hourCycle: 'h23',
      });
    } catch {
      formatter = null;
    }
    formatters.set(zone, formatter);
  }
  return formatter;
}

function instantOf(iso: unknown): number | null {
  if (typeof iso !== 'string' || iso.trim() === '') return null;
  const instant = dayjs(iso.trim());
  return instant.isValid() ? instant.valueOf() : null;
}

function zonedParts(instant: number, zone: string): ZonedParts | null {
  const formatter = formatterOf(zone);
  if (!formatter) return null;
  const parts: Partial<ZonedParts> = {};
  for (const part of formatter.formatToParts(instant)) {
    if (part.type === 'year' || part.type === 'month' || part.type === 'day' || part.type === 'hour' || part.type === 'minute') {
      parts[part.type] = part.value;
    }
  }
  return parts.year && parts.month && parts.day && parts.hour && parts.minute ? (parts as ZonedParts) : null;
}

function partsOf(iso: unknown, zone: string): ZonedParts | null {
  const instant = instantOf(iso);
  return instant === null ? null : zonedParts(instant, zone);
}

const keyOf = (parts: ZonedParts) => `${parts.year}-${parts.month}-${parts.day}`;
const clockOf = (parts: ZonedParts) => `${parts.hour}:${parts.minute}`;
const monthDay = (month: string, day: string) => `${Number(month)}/${Number(day)}`;

/** The moment in the zone; null for a value that is not text, is blank or does not parse. */
export function parseInZone(iso: unknown, zone: string): Dayjs | null {
  const instant = instantOf(iso);
  if (instant === null) return null;
  try {
    const local = dayjs(instant).tz(zone);
    return local.isValid() ? local : null;
  } catch {
    return null;
  }
}

/** "YYYY-MM-DD" of the moment in the zone, or null. */
export function dayKey(iso: unknown, zone: string): string | null {
  const parts = partsOf(iso, zone);
  return parts ? keyOf(parts) : null;
}

/** "HH:mm" of the moment in the zone, or the empty text. */
export function clockTime(iso: unknown, zone: string): string {
  const parts = partsOf(iso, zone);
  return parts ? clockOf(parts) : '';
}

/** "M/D HH:mm" of the moment in the zone, or the empty text. */
export function beatStamp(iso: unknown, zone: string): string {
  const parts = partsOf(iso, zone);
  return parts ? `${monthDay(parts.month, parts.day)} ${clockOf(parts)}` : '';
}

/** The calendar day before a day key; plain date arithmetic, free of the zone's clock changes. */
function previousDay(key: string): string {
  return dayjs.utc(key).subtract(1, 'day').format('YYYY-MM-DD');
}

const DAY_KEY = /^(\d{4})-(\d{2})-(\d{2})$/;

/** Today's or yesterday's text, else "M/D" in the current year of the zone and "YYYY/M/D" before it. */
export function dayLabel(key: string, zone: unknown, texts: DayLabelTexts): string {
  const today = zonedParts(Date.now(), normalizeTimeZone(zone));
  const match = DAY_KEY.exec(key);
  if (!today || !match) return key;
  const todayKey = keyOf(today);
  if (key === todayKey) return texts.today;
  if (key === previousDay(todayKey)) return texts.yesterday;
  const [, year, month, day] = match;
  return year === today.year ? monthDay(month, day) : `${year}/${monthDay(month, day)}`;
}

/** When an update fell on another calendar day than the start, the two days and the update's time. */
export function updatedOnOtherDay(startIso: unknown, updateIso: unknown, zone: unknown): OtherDayUpdate | null {
  const tz = normalizeTimeZone(zone);
  const start = partsOf(startIso, tz);
  const update = partsOf(updateIso, tz);
  if (!start || !update) return null;
  const startedDay = keyOf(start);
  const updateDay = keyOf(update);
  if (startedDay === updateDay) return null;
  return { startedDay, updateDay, updateTime: clockOf(update) };
}
