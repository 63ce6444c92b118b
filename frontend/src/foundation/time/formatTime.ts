// Service timestamps (ISO-8601 with an offset or "Z") as relative or absolute texts
// in a given zone. Every function checks that a timestamp is there before parsing:
// the date library reads a missing value as "now".
import dayjs, { type Dayjs } from 'dayjs';
import { i18n, onTextsChanged, translate } from '../i18n/i18n';
import { dayKeyAt } from './calendarDay';
import { readInstant } from './instant';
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

/** The instant of a timestamp in ms; null when there is none or it does not parse. */
function parseInstant(iso: Timestamp): number | null {
  if (typeof iso !== 'string' || iso.trim() === '') return null;
  return readInstant(iso);
}

function inZone(iso: Timestamp, zone: string): Dayjs | null {
  const instant = parseInstant(iso);
  if (instant === null) return null;
  try {
    const local = dayjs(instant).tz(zone);
    return local.isValid() ? local : null;
  } catch {
    return null;
  }
}

/**
 * The relative phrases ("Just now", "5 min ago", …), each built once per language, key and count:
 * lists date a thousand rows at once, and the library's lookup with its plural rules is most of a
 * row's dating. The language is part of each phrase's name, so no order of the library's
 * listeners can serve a phrase of the language before; the map is emptied whenever the language
 * or a dictionary changes, and the counts are bounded (minutes to 59, hours to 23, days to 6), so
 * it stays small.
 */
const phrases = new Map<string, string>();
onTextsChanged(() => phrases.clear());

function phrase(key: string, count?: number): string {
  const id = `${i18n.language}|${key}|${count ?? ''}`;
  let text = phrases.get(id);
  if (text === undefined) {
    text = count === undefined ? translate(key) : translate(key, { count });
    phrases.set(id, text);
  }
  return text;
}

/** 45 to 59 minutes read as one hour. */
function withinHourText(age: number): string {
  const minutes = Math.floor(age / MINUTE);
  return minutes >= 45
    ? phrase('datetime.hoursAgo', 1)
    : phrase('datetime.minutesAgo', minutes);
}

/** Whole minutes up to 59, whole hours up to 23, days up to three, then the date. */
export function formatRelativeTime(iso: Timestamp, zone?: unknown): string {
  const instant = parseInstant(iso);
  if (instant === null) return DASH;
  const age = Date.now() - instant;
  // Lists date hundreds of rows at once: the calendar day comes from the zone's offset, read once per day.
  const dateText = () => dayKeyAt(instant, normalizeTimeZone(zone)) ?? DASH;
  if (age < 0) return dateText();
  const minutes = Math.floor(age / MINUTE);
  if (minutes < 1) return phrase('datetime.justNow');
  if (minutes < 60) return phrase('datetime.minutesAgo', minutes);
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return phrase('datetime.hoursAgo', hours);
  if (age <= THREE_DAYS) return phrase('datetime.daysAgo', Math.max(1, Math.floor(hours / 24)));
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
    if (age < MINUTE) return { display: phrase('datetime.justNow'), absolute };
    if (age < HOUR) return { display: withinHourText(age), absolute };
    return { display: phrase('datetime.hoursAgo', Math.floor(age / HOUR)), absolute };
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
  if (!local) return { display: phrase('datetime.unknown'), absolute: '' };
  const absolute = local.format('M/D HH:mm');
  const age = Date.now() - local.valueOf();
  if (age < 0) return { display: absolute, absolute };
  if (age < MINUTE) return { display: phrase('datetime.justNow'), absolute };
  if (age < HOUR) return { display: withinHourText(age), absolute };
  if (age < DAY) return { display: phrase('datetime.hoursAgo', Math.floor(age / HOUR)), absolute };
  const days = Math.floor(age / DAY);
  if (days < 7) return { display: phrase('datetime.daysAgo', days), absolute };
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
