// Moments by calendar day and clock time in a zone: grouping and labelling lists by day. Lists
// label thousands of entries at once, so a zone's offset from UTC is read through one cached
// formatter once per day and kept; the calendar fields then come from plain date arithmetic.
import dayjs, { type Dayjs } from 'dayjs';
import { readInstant } from './instant';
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

const DAY_MS = 86_400_000;
const SECOND_MS = 1000;
/** Offsets kept per zone; a list spans a few hundred days at most. */
const OFFSETS_KEPT = 4096;

interface ZoneReader {
  formatter: Intl.DateTimeFormat;
  /** The zone's offset in ms at the start (00:00 UTC) of each UTC day read so far. */
  offsetAtDayStart: Map<number, number | null>;
}

const readers = new Map<string, ZoneReader | null>();

function readerOf(zone: string): ZoneReader | null {
  let reader = readers.get(zone);
  if (reader === undefined) {
    try {
      const formatter = new Intl.DateTimeFormat('en-US', {
        timeZone: zone,
        year: 'numeric',
        month: '2-digit',
        day: '2-digit',
        hour: '2-digit',
        minute: '2-digit',
        second: '2-digit',
        hourCycle: 'h23',
      });
      reader = { formatter, offsetAtDayStart: new Map() };
    } catch {
      reader = null;
    }
    readers.set(zone, reader);
  }
  return reader;
}

/** The calendar fields the formatter gives for an instant: exact, and the costly way. */
function formattedParts(instant: number, reader: ZoneReader): (ZonedParts & { second: string }) | null {
  const parts: Record<string, string> = {};
  for (const part of reader.formatter.formatToParts(instant)) parts[part.type] = part.value;
  const { year, month, day, hour, minute, second } = parts;
  return year && month && day && hour && minute && second ? { year, month, day, hour, minute, second } : null;
}

/** How far the zone's wall clock is ahead of UTC at an instant, in ms; null when unreadable. */
function readOffset(instant: number, reader: ZoneReader): number | null {
  const parts = formattedParts(instant, reader);
  if (!parts) return null;
  const wall = new Date(0);
  wall.setUTCFullYear(Number(parts.year), Number(parts.month) - 1, Number(parts.day));
  wall.setUTCHours(Number(parts.hour), Number(parts.minute), Number(parts.second));
  const offset = wall.getTime() - (instant - mod(instant, SECOND_MS));
  return Number.isFinite(offset) ? offset : null;
}

function offsetAtDayStart(day: number, reader: ZoneReader): number | null {
  const kept = reader.offsetAtDayStart;
  let offset = kept.get(day);
  if (offset === undefined) {
    if (kept.size >= OFFSETS_KEPT) kept.clear();
    offset = readOffset(day * DAY_MS, reader);
    kept.set(day, offset);
  }
  return offset;
}

const mod = (value: number, by: number) => ((value % by) + by) % by;
const pad2 = (value: number) => String(value).padStart(2, '0');

/**
 * The calendar fields of an instant in the zone. When the offset is the same at the start of the
 * instant's UTC day and of the next, no clock change falls in between and the cached offset
 * serves; on the day of a clock change the formatter is asked for this instant itself.
 */
function zonedParts(instant: number, zone: string): ZonedParts | null {
  const reader = readerOf(zone);
  if (!reader) return null;
  const day = Math.floor(instant / DAY_MS);
  const offset = offsetAtDayStart(day, reader);
  const local = offset !== null && offset === offsetAtDayStart(day + 1, reader) ? new Date(instant + offset) : null;
  if (!local || local.getUTCFullYear() < 1000 || local.getUTCFullYear() > 9999) return formattedParts(instant, reader);
  return {
    year: String(local.getUTCFullYear()),
    month: pad2(local.getUTCMonth() + 1),
    day: pad2(local.getUTCDate()),
    hour: pad2(local.getUTCHours()),
    minute: pad2(local.getUTCMinutes()),
  };
}

function instantOf(iso: unknown): number | null {
  if (typeof iso !== 'string' || iso.trim() === '') return null;
  return readInstant(iso.trim());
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

/** "YYYY-MM-DD" of an instant (ms since the epoch) in the zone, or null when the zone cannot be read. */
export function dayKeyAt(instant: number, zone: string): string | null {
  const parts = zonedParts(instant, zone);
  return parts ? keyOf(parts) : null;
}

/** The day key and the clock time of one moment in the zone, read together; null when it has none. */
export function dayAndClock(iso: unknown, zone: string): { day: string; clock: string } | null {
  const parts = partsOf(iso, zone);
  return parts ? { day: keyOf(parts), clock: clockOf(parts) } : null;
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

/** Today's day key ("YYYY-MM-DD") in the zone; null when the zone cannot be read. */
export function todayKey(zone: unknown): string | null {
  const today = zonedParts(Date.now(), normalizeTimeZone(zone));
  return today ? keyOf(today) : null;
}

/** Labels day keys as `dayLabel` does, against the given today's key. */
export function dayLabelsFrom(today: string | null, texts: DayLabelTexts): (key: string) => string {
  const todayMatch = today ? DAY_KEY.exec(today) : null;
  const yesterday = today ? previousDay(today) : null;
  return (key) => {
    const match = DAY_KEY.exec(key);
    if (!todayMatch || !match) return key;
    if (key === today) return texts.today;
    if (key === yesterday) return texts.yesterday;
    const [, year, month, day] = match;
    return year === todayMatch[1] ? monthDay(month, day) : `${year}/${monthDay(month, day)}`;
  };
}

/** Labels day keys as `dayLabel` does, with today read once for all of them. */
export function dayLabeller(zone: unknown, texts: DayLabelTexts): (key: string) => string {
  return dayLabelsFrom(todayKey(zone), texts);
}

/** Today's or yesterday's text, else "M/D" in the current year of the zone and "YYYY/M/D" before it. */
export function dayLabel(key: string, zone: unknown, texts: DayLabelTexts): string {
  return dayLabeller(zone, texts)(key);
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
