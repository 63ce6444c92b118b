// Moments by calendar day and clock time in a zone: grouping and labelling lists by day.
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

const DAY_KEY = 'YYYY-MM-DD';

/** The moment in the zone; null for a value that is not text, is blank or does not parse. */
export function parseInZone(iso: unknown, zone: string): Dayjs | null {
  if (typeof iso !== 'string' || iso.trim() === '') return null;
  const instant = dayjs(iso.trim());
  if (!instant.isValid()) return null;
  try {
    const local = instant.tz(zone);
    return local.isValid() ? local : null;
  } catch {
    return null;
  }
}

/** "YYYY-MM-DD" of the moment in the zone, or null. */
export function dayKey(iso: unknown, zone: string): string | null {
  return parseInZone(iso, zone)?.format(DAY_KEY) ?? null;
}

/** "HH:mm" of the moment in the zone, or the empty text. */
export function clockTime(iso: unknown, zone: string): string {
  return parseInZone(iso, zone)?.format('HH:mm') ?? '';
}

/** "M/D HH:mm" of the moment in the zone, or the empty text. */
export function beatStamp(iso: unknown, zone: string): string {
  return parseInZone(iso, zone)?.format('M/D HH:mm') ?? '';
}

/** The calendar day before a day key; plain date arithmetic, free of the zone's clock changes. */
function previousDay(key: string): string {
  return dayjs.utc(key).subtract(1, 'day').format(DAY_KEY);
}

/** Today's or yesterday's text, else "M/D" in the current year of the zone and "YYYY/M/D" before it. */
export function dayLabel(key: string, zone: unknown, texts: DayLabelTexts): string {
  const tz = normalizeTimeZone(zone);
  const today = dayjs().tz(tz).format(DAY_KEY);
  if (key === today) return texts.today;
  if (key === previousDay(today)) return texts.yesterday;
  const noon = dayjs.tz(`${key} 12:00`, tz);
  if (!noon.isValid()) return key;
  return noon.year() === dayjs().tz(tz).year() ? noon.format('M/D') : noon.format('YYYY/M/D');
}

/** When an update fell on another calendar day than the start, the two days and the update's time. */
export function updatedOnOtherDay(startIso: unknown, updateIso: unknown, zone: unknown): OtherDayUpdate | null {
  const tz = normalizeTimeZone(zone);
  const start = parseInZone(startIso, tz);
  const update = parseInZone(updateIso, tz);
  if (!start || !update) return null;
  const startedDay = start.format(DAY_KEY);
  const updateDay = update.format(DAY_KEY);
  if (startedDay === updateDay) return null;
  return { startedDay, updateDay, updateTime: update.format('HH:mm') };
}
