import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { changeLocale, i18n } from '../../i18n/i18n';
import { SUPPORTED_LOCALES, type LocaleCode } from '../../i18n/locales';
import {
  formatDateTime,
  formatDateTimeParts,
  formatDayRelative,
  formatRelativeTime,
  formatWeekRelative,
} from '../formatTime';
import { getBrowserTimeZone, normalizeTimeZone } from '../timeZone';

const SECOND = 1000;
const MINUTE = 60 * SECOND;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;
const ZONE = 'Asia/Shanghai';

/** The timestamp `ms` before the fixed clock (negative: after it). */
const ago = (ms: number) => new Date(Date.now() - ms).toISOString();

function fixClock(iso: string): void {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(iso));
}

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('time zones', () => {
  it.each([
    [' Asia/Tokyo ', 'Asia/Tokyo'],
    ['UTC', 'UTC'],
    ['America/Los_Angeles', 'America/Los_Angeles'],
    ['Mars/Olympus', ZONE],
    ['', ZONE],
    [42, ZONE],
    [undefined, ZONE],
  ])('normalizeTimeZone(%j) is %s', (zone, expected) => {
    expect(normalizeTimeZone(zone)).toBe(expected);
  });

  it.each([
    ['Europe/Berlin', 'Europe/Berlin'],
    ['Nowhere/Land', ZONE],
  ])('the browser zone %s reads as %s', (resolved, expected) => {
    vi.spyOn(Intl.DateTimeFormat.prototype, 'resolvedOptions').mockReturnValue({
      timeZone: resolved,
    } as Intl.ResolvedDateTimeFormatOptions);
    expect(getBrowserTimeZone()).toBe(expected);
  });
});

describe('missing or broken timestamps', () => {
  beforeEach(() => fixClock('2024-03-05T12:00:00Z'));

  // The date library reads a missing value as "now": none of these may say "Just now".
  it.each([undefined, null, '', '   ', 'not a date'])('%j', (iso) => {
    expect(formatRelativeTime(iso, ZONE)).toBe('—');
    expect(formatDayRelative(iso, ZONE)).toEqual({ display: '—', absolute: '' });
    expect(formatWeekRelative(iso, ZONE)).toEqual({ display: 'Unknown time', absolute: '' });
    expect(formatDateTimeParts(iso, ZONE)).toBeNull();
    expect(formatDateTime(iso, ZONE)).toBe('—');
  });
});

describe('formatRelativeTime', () => {
  // 04:00 on 6 March in Shanghai.
  beforeEach(() => fixClock('2024-03-05T20:00:00Z'));

  it.each([
    ['59 s', 59 * SECOND, ZONE, 'Just now'],
    ['1 min', MINUTE, ZONE, '1 min ago'],
    ['59 min 59 s', HOUR - SECOND, ZONE, '59 min ago'],
    ['1 h', HOUR, ZONE, '1 h ago'],
    ['23 h 59 min', DAY - MINUTE, ZONE, '23 h ago'],
    ['24 h', DAY, ZONE, '1 d ago'],
    ['exactly 72 h', 3 * DAY, ZONE, '3 d ago'],
    ['72 h and 1 ms', 3 * DAY + 1, ZONE, '2024-03-03'],
    ['72 h and 1 ms, zone not valid', 3 * DAY + 1, 'Mars/Olympus', '2024-03-03'],
    ['72 h and 1 ms in Los Angeles', 3 * DAY + 1, 'America/Los_Angeles', '2024-03-02'],
    ['1 s in the future', -SECOND, ZONE, '2024-03-06'],
  ])('%s ago gives %j', (_name, age, zone, expected) => {
    expect(formatRelativeTime(ago(age), zone)).toBe(expected);
  });
});

describe('formatDayRelative', () => {
  it.each([
    // Seen at 23:50 on 5 March in Shanghai.
    ['2024-03-05T15:50:00Z', '44 min ago', 44 * MINUTE, '44 min ago'],
    ['2024-03-05T15:50:00Z', '45 min ago', 45 * MINUTE, '1 h ago'],
    ['2024-03-05T15:50:00Z', '30 s ahead', -30 * SECOND, 'Just now'],
    ['2024-03-05T15:50:00Z', '2 min ahead', -2 * MINUTE, '03-05 23:52'],
    ['2024-03-05T15:50:00Z', '3 h 30 min ago', 3.5 * HOUR, '3 h ago'],
    ['2024-03-05T15:50:00Z', '00:10 yesterday', DAY + 23 * HOUR + 40 * MINUTE, 'Yesterday 00:10'],
    ['2024-03-05T15:50:00Z', 'two days back', 2 * DAY, '03-03 23:50'],
    // Seen at 00:10 on 6 March: twenty minutes ago is already yesterday.
    ['2024-03-05T16:10:00Z', '23:50 the evening before', 20 * MINUTE, 'Yesterday 23:50'],
  ])('at %s, %s gives %j', (now, _name, age, display) => {
    fixClock(now);
    expect(formatDayRelative(ago(age), ZONE).display).toBe(display);
  });
});

describe('formatWeekRelative', () => {
  beforeEach(() => fixClock('2024-03-12T04:00:00Z'));

  it.each([
    ['59 s', 59 * SECOND, 'Just now'],
    ['44 min', 44 * MINUTE, '44 min ago'],
    ['45 min', 45 * MINUTE, '1 h ago'],
    ['23 h', 23 * HOUR, '23 h ago'],
    ['6 d 23 h', 6 * DAY + 23 * HOUR, '6 d ago'],
    ['exactly 7 d', 7 * DAY, '3/5 12:00'],
    ['1 s ahead', -SECOND, '3/12 12:00'],
  ])('%s ago gives %j', (_name, age, display) => {
    expect(formatWeekRelative(ago(age), ZONE).display).toBe(display);
  });
});

describe('absolute texts of one instant in Shanghai', () => {
  it('uses each pattern with and without leading zeros', () => {
    fixClock('2024-04-01T00:00:00Z');
    const iso = '2024-03-05T01:02:00Z';
    expect(formatDateTime(iso, ZONE)).toBe('2024/03/05 09:02');
    expect(formatDateTimeParts(iso, ZONE)).toEqual({ datePart: '3/5', timePart: '09:02' });
    expect(formatDayRelative(iso, ZONE)).toEqual({ display: '03-05 09:02', absolute: '03-05 09:02' });
    expect(formatWeekRelative(iso, ZONE)).toEqual({ display: '3/5 09:02', absolute: '3/5 09:02' });
  });
});

describe('relative phrases, built once per language, key and count', () => {
  beforeEach(() => fixClock('2024-03-05T20:00:00Z'));
  afterEach(async () => {
    await changeLocale('en');
  });

  const fiveMinutes = () => formatRelativeTime(ago(5 * MINUTE), ZONE);

  it('follow every switch of the language, and back', async () => {
    const seen: string[] = [];
    for (const code of ['en', 'ja', 'ko', 'zh-CN', 'en'] as const) {
      await changeLocale(code);
      seen.push(`${fiveMinutes()} / ${formatRelativeTime(ago(SECOND), ZONE)} / ${formatWeekRelative(ago(2 * HOUR), ZONE).display}`);
    }
    expect(seen).toEqual([
      '5 min ago / Just now / 2 h ago',
      '5 分前 / たった今 / 2 時間前',
      '5분 전 / 방금 / 2시간 전',
      '5 分钟前 / 刚刚 / 2 小时前',
      '5 min ago / Just now / 2 h ago',
    ]);
  });

  it('follow a dictionary that arrives after its language was chosen, and a text that changes', async () => {
    await changeLocale('ko');
    const korean = i18n.getResourceBundle('ko', 'translation') as Record<string, string>;
    i18n.removeResourceBundle('ko', 'translation');
    await i18n.changeLanguage('ko');
    // Without its dictionary the language shows the English texts.
    expect(fiveMinutes()).toBe('5 min ago');
    i18n.addResourceBundle('ko', 'translation', korean);
    expect(fiveMinutes()).toBe('5분 전');

    await changeLocale('en');
    expect(fiveMinutes()).toBe('5 min ago');
    const english = i18n.getResource('en', 'translation', 'datetime.minutesAgo') as string;
    try {
      i18n.addResource('en', 'translation', 'datetime.minutesAgo', '{{count}} minutes back');
      expect(fiveMinutes()).toBe('5 minutes back');
    } finally {
      i18n.addResource('en', 'translation', 'datetime.minutesAgo', english);
    }
    expect(fiveMinutes()).toBe('5 min ago');
  });

  // With a singular form beside every counted text, each language picks it by its own plural rules
  // (English for one, the three others never), for every count on either side of each boundary.
  const COUNTED = ['datetime.minutesAgo', 'datetime.hoursAgo', 'datetime.daysAgo'];
  const AGES: ReadonlyArray<[number, string, number]> = [
    [MINUTE, 'datetime.minutesAgo', 1],
    [2 * MINUTE, 'datetime.minutesAgo', 2],
    [21 * MINUTE, 'datetime.minutesAgo', 21],
    [HOUR - SECOND, 'datetime.minutesAgo', 59],
    [HOUR, 'datetime.hoursAgo', 1],
    [2 * HOUR, 'datetime.hoursAgo', 2],
    [21 * HOUR, 'datetime.hoursAgo', 21],
    [DAY - SECOND, 'datetime.hoursAgo', 23],
    [DAY, 'datetime.daysAgo', 1],
    [2 * DAY, 'datetime.daysAgo', 2],
    [3 * DAY, 'datetime.daysAgo', 3],
  ];

  function addSingulars(codes: readonly LocaleCode[]): () => void {
    for (const code of codes) {
      for (const key of COUNTED) i18n.addResource(code, 'translation', `${key}_one`, `one: ${key} {{count}}`);
    }
    return () => {
      for (const code of codes) {
        const bundle = { ...(i18n.getResourceBundle(code, 'translation') as Record<string, string>) };
        for (const key of COUNTED) delete bundle[`${key}_one`];
        i18n.removeResourceBundle(code, 'translation');
        i18n.addResourceBundle(code, 'translation', bundle);
      }
    };
  }

  it.each(SUPPORTED_LOCALES)('in %s pick the plural form of each count at each boundary', async (code) => {
    await changeLocale(code);
    // Filled before the singular forms exist: they must not outlive the dictionary's change.
    const before = AGES.map(([age]) => formatRelativeTime(ago(age), ZONE));
    const removeSingulars = addSingulars([code]);
    try {
      // Twice, so the second round is served from what the first one built.
      for (let round = 0; round < 2; round += 1) {
        AGES.forEach(([age, key, count], index) => {
          const singular = code === 'en' && count === 1;
          expect(formatRelativeTime(ago(age), ZONE)).toBe(singular ? `one: ${key} 1` : before[index]);
          expect(before[index]).toContain(String(count));
        });
      }
    } finally {
      removeSingulars();
    }
    expect(AGES.map(([age]) => formatRelativeTime(ago(age), ZONE))).toEqual(before);
  });
});
