// Time-zone names: validation and the device's own zone.
import dayjs from 'dayjs';
import timezone from 'dayjs/plugin/timezone';
import utc from 'dayjs/plugin/utc';

dayjs.extend(utc);
dayjs.extend(timezone);

export const DEFAULT_TIME_ZONE = 'Asia/Shanghai';

/** The zones offered by the profile form, each shown by its own name. */
export const TIME_ZONE_CHOICES: readonly string[] = [
  'Asia/Shanghai',
  'Asia/Hong_Kong',
  'Asia/Taipei',
  'Asia/Tokyo',
  'Asia/Seoul',
  'Asia/Singapore',
  'UTC',
  'Europe/London',
  'Europe/Berlin',
  'Europe/Paris',
  'America/New_York',
  'America/Chicago',
  'America/Los_Angeles',
  'Australia/Sydney',
];

const PROBE_INSTANT = '2020-01-01T12:00:00Z';

/** A usable IANA zone name, returned as written (trimmed); "Asia/Shanghai" otherwise. */
export function normalizeTimeZone(zone?: unknown): string {
  const name = typeof zone === 'string' ? zone.trim() : '';
  if (!name) return DEFAULT_TIME_ZONE;
  // Checking a name builds a formatter, which costs about half a millisecond: lists of a
  // thousand dates would spend most of their drawing here.
  const known = checkedZones.get(name);
  if (known !== undefined) return known;
  const checked = checkZone(name);
  if (checkedZones.size < CHECKED_ZONES_MAX) checkedZones.set(name, checked);
  return checked;
}

const CHECKED_ZONES_MAX = 64;
const checkedZones = new Map<string, string>();

function checkZone(name: string): string {
  try {
    new Intl.DateTimeFormat('en-US', { timeZone: name });
    return dayjs(PROBE_INSTANT).tz(name).isValid() ? name : DEFAULT_TIME_ZONE;
  } catch {
    return DEFAULT_TIME_ZONE;
  }
}

/** The device's zone (not the profile's), normalised. */
export function getBrowserTimeZone(): string {
  try {
    return normalizeTimeZone(Intl.DateTimeFormat().resolvedOptions().timeZone);
  } catch {
    return DEFAULT_TIME_ZONE;
  }
}
