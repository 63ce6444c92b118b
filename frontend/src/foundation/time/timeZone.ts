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

// Checking a zone builds a formatter, which lists that label thousands of entries cannot afford
// per entry; the answer for a name never changes.
const checkedZones = new Map<string, string>();

/** A usable IANA zone name, returned as written (trimmed); "Asia/Shanghai" otherwise. */
export function normalizeTimeZone(zone?: unknown): string {
  const name = typeof zone === 'string' ? zone.trim() : '';
  if (!name) return DEFAULT_TIME_ZONE;
  let checked = checkedZones.get(name);
  if (checked === undefined) {
    checked = isUsableZone(name) ? name : DEFAULT_TIME_ZONE;
    checkedZones.set(name, checked);
  }
  return checked;
}

function isUsableZone(name: string): boolean {
  try {
    new Intl.DateTimeFormat('en-US', { timeZone: name });
    return dayjs(PROBE_INSTANT).tz(name).isValid();
  } catch {
    return false;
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
