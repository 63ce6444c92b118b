// Service timestamps (ISO-8601 with an offset or "Z") as relative or absolute texts
// in a given zone. Every function checks that a timestamp is there before parsing:
// the date library reads a missing value as "now".
import dayjs, { type Dayjs } from 'dayjs';
import { translate } from '../i18n/i18n';
import { dayKeyAt } from './calendarDay';
import { normalizeTimeZone } from './timeZone';

const MINUTE = 60_000;
const HOUR = 3_600_000;
const DAY = 86_400_000;
const THREE_DAYS = 259_200_000;
const DASH = '—';

export interface RelativeTimeText {
  display: string;
  absolute: string;
}

export interface DateTimeParts {
  datePart: string;
  timePart: string;
}

type Timestamp = string | null | undefined;

function parseInstant(iso: Timestamp): Dayjs | null {
  if (typeof iso !== 'string' || iso.trim() === '') return null;
  const instant = dayjs(iso);
  return instant.isValid() ? instant : null;
}

function inZone(iso: Timestamp, zone: string): Dayjs | null {
  const instant = parseInstant(iso);
  if (!instant) return null;
  try {
    const local = instant.tz(zone);
    return local.isValid() ? local : null;
  } catch {
    return null;
  }
}

/** 45 to 59 minutes read as one hour. */
function withinHourText(age: number): string {
  const minutes = Math.floor(age / MINUTE);
  return minutes >= 45
    ? translate('datetime.hoursAgo', { count: 1 })
    : translate('datetime.minutesAgo', { count: minutes });
}

/** Whole minutes up to 59, whole hours up to 23, days up to three, then the date. */
export function formatRelativeTime(iso: Timestamp, zone?: unknown): string {
  const instant = parseInstant(iso);
  if (!instant) return DASH;
  const age = Date.now() - instant.valueOf();
  // Lists date hundreds of rows at once: the calendar day comes from the zone's offset, read once per day.
  const dateText = () => dayKeyAt(instant.valueOf(), normalizeTimeZone(zone)) ?? DASH;
  if (age < 0) return dateText();
  const minutes = Math.floor(age / MINUTE);
  if (minutes < 1) return translate('datetime.justNow');
  if (minutes < 60) return translate('datetime.minutesAgo', { count: minutes });
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return translate('datetime.hoursAgo', { count: hours });
  if (age <= THREE_DAYS) return translate('datetime.daysAgo', { count: Math.max(1, Math.floor(hours / 24)) });
  return dateText();
}

/** By calendar day in the zone: relative today, "yesterday" with a clock time, else the absolute text. */
export function formatDayRelative(iso: Timestamp, zone: string): RelativeTimeText {
  const local = inZone(iso, zone);
  if (!local) return { display: DASH, absolute: '' };
  const absolute = local.format('MM-DD HH:mm');
  const age = Date.now() - local.valueOf();
  if (age < -MINUTE) return { display: absolute, absolute };

  const today = dayjs().tz(zone).format('YYYY-MM-DD');
  const day = local.format('YYYY-MM-DD');
  if (day === today) {
    if (age < MINUTE) return { display: translate('datetime.justNow'), absolute };
    if (age < HOUR) return { display: withinHourText(age), absolute };
    return { display: translate('datetime.hoursAgo', { count: Math.floor(age / HOUR) }), absolute };
  }
  const yesterday = dayjs.utc(today).subtract(1, 'day').format('YYYY-MM-DD');
  if (day === yesterday) {
    return { display: translate('datetime.yesterday', { time: local.format('HH:mm') }), absolute };
  }
  return { display: absolute, absolute };
}

/** By elapsed time: relative up to six days, else the absolute text. */
export function formatWeekRelative(iso: Timestamp, zone: string): RelativeTimeText {
  const local = inZone(iso, zone);
  if (!local) return { display: translate('datetime.unknown'), absolute: '' };
  const absolute = local.format('M/D HH:mm');
  const age = Date.now() - local.valueOf();
  if (age < 0) return { display: absolute, absolute };
  if (age < MINUTE) return { display: translate('datetime.justNow'), absolute };
  if (age < HOUR) return { display: withinHourText(age), absolute };
  if (age < DAY) return { display: translate('datetime.hoursAgo', { count: Math.floor(age / HOUR) }), absolute };
  const days = Math.floor(age / DAY);
  if (days < 7) return { display: translate('datetime.daysAgo', { count: days }), absolute };
  return { display: absolute, absolute };
}

export function formatDateTimeParts(iso: Timestamp, zone: string): DateTimeParts | null {
  const local = inZone(iso, zone);
  if (!local) return null;
  return { datePart: local.format('M/D'), timePart: local.format('HH:mm') };
}

export function formatDateTime(iso: Timestamp, zone: string): string {
  const local = inZone(iso, zone);
  return local ? local.format('YYYY/MM/DD HH:mm') : DASH;
}
