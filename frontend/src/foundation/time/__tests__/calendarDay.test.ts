// Days and clock times in the user's zone, across midnight, a clock change and the year's turn.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { beatStamp, clockTime, dayKey, dayLabel, updatedOnOtherDay } from '../calendarDay';

const TEXTS = { today: 'Today', yesterday: 'Yesterday' };

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  // 10:00 on 15 March 2024 in New York (EDT since 10 March), 22:00 in Shanghai.
  vi.setSystemTime(new Date('2024-03-15T14:00:00Z'));
});

afterEach(() => {
  vi.useRealTimers();
});

describe('dayKey and clockTime', () => {
  it.each([
    // One instant falls on different days on either side of midnight in two zones.
    ['2024-03-14T16:30:00Z', 'Asia/Shanghai', '2024-03-15', '00:30'],
    ['2024-03-14T16:30:00Z', 'America/New_York', '2024-03-14', '12:30'],
    // The night of the clock change in New York: 01:59 EST and 03:00 EDT are one minute apart.
    ['2024-03-10T06:59:00Z', 'America/New_York', '2024-03-10', '01:59'],
    ['2024-03-10T07:00:00Z', 'America/New_York', '2024-03-10', '03:00'],
    ['2024-03-10T04:30:00Z', 'America/New_York', '2024-03-09', '23:30'],
    // An offset other than Z is read as written.
    ['2024-03-15T00:10:00+08:00', 'UTC', '2024-03-14', '16:10'],
  ])('%s in %s is %s %s', (iso, zone, day, clock) => {
    expect(dayKey(iso, zone)).toBe(day);
    expect(clockTime(iso, zone)).toBe(clock);
  });

  it.each([[''], ['   '], ['not a time'], [null], [undefined], [42]])('%j has no day and no clock', (value) => {
    expect(dayKey(value, 'UTC')).toBeNull();
    expect(clockTime(value, 'UTC')).toBe('');
    expect(beatStamp(value, 'UTC')).toBe('');
  });

  it('stamps a beat with month, day and time without leading zeros on the date', () => {
    expect(beatStamp('2024-03-05T01:07:00Z', 'Asia/Shanghai')).toBe('3/5 09:07');
  });
});

describe('dayLabel', () => {
  it.each([
    ['2024-03-15', 'America/New_York', 'Today'],
    ['2024-03-14', 'America/New_York', 'Yesterday'],
    // Over the clock change, yesterday is still the calendar day before.
    ['2024-03-13', 'America/New_York', '3/13'],
    ['2024-01-02', 'America/New_York', '1/2'],
    ['2023-12-31', 'America/New_York', '2023/12/31'],
    // The zone decides what today is: it is already the 15th evening in Shanghai.
    ['2024-03-15', 'Asia/Shanghai', 'Today'],
    ['2024-03-14', 'Not/AZone', 'Yesterday'],
  ])('%s in %s reads %s', (key, zone, label) => {
    expect(dayLabel(key, zone, TEXTS)).toBe(label);
  });

  it('moves today to the next day at midnight in the zone, not in UTC', () => {
    vi.setSystemTime(new Date('2024-03-15T16:05:00Z')); // 00:05 on the 16th in Shanghai
    expect(dayLabel('2024-03-16', 'Asia/Shanghai', TEXTS)).toBe('Today');
    expect(dayLabel('2024-03-15', 'Asia/Shanghai', TEXTS)).toBe('Yesterday');
    expect(dayLabel('2024-03-15', 'UTC', TEXTS)).toBe('Today');
  });

  it('labels the first day of a year by the zone\'s year', () => {
    vi.setSystemTime(new Date('2024-12-31T20:00:00Z')); // 1 January 2025 in Tokyo
    expect(dayLabel('2024-12-30', 'Asia/Tokyo', TEXTS)).toBe('2024/12/30');
    expect(dayLabel('2024-12-30', 'America/New_York', TEXTS)).toBe('Yesterday');
    expect(dayLabel('2024-12-29', 'America/New_York', TEXTS)).toBe('12/29');
  });
});

describe('updatedOnOtherDay', () => {
  it.each([
    ['2024-03-14T15:00:00Z', '2024-03-14T17:00:00Z', 'Asia/Shanghai', { startedDay: '2024-03-14', updateDay: '2024-03-15', updateTime: '01:00' }],
    ['2024-03-14T15:00:00Z', '2024-03-14T17:00:00Z', 'UTC', null],
    ['garbage', '2024-03-14T17:00:00Z', 'UTC', null],
    ['2024-03-14T15:00:00Z', '', 'UTC', null],
  ])('%s then %s in %s', (start, update, zone, expected) => {
    expect(updatedOnOtherDay(start, update, zone)).toEqual(expected);
  });
});

describe('days and clock times over clock changes', () => {
  // Asked of the platform's formatter afresh for each instant, as a reference.
  const reference = (instant: number, zone: string) => {
    const parts = Object.fromEntries(
      new Intl.DateTimeFormat('en-US', {
        timeZone: zone,
        year: 'numeric',
        month: '2-digit',
        day: '2-digit',
        hour: '2-digit',
        minute: '2-digit',
        hourCycle: 'h23',
      })
        .formatToParts(instant)
        .map((part) => [part.type, part.value]),
    );
    return { day: `${parts.year}-${parts.month}-${parts.day}`, clock: `${parts.hour}:${parts.minute}` };
  };

  it.each([
    ['America/New_York', '2024-03-10T07:00:00Z'],
    ['America/New_York', '2024-11-03T06:00:00Z'],
    ['Europe/London', '2024-03-31T01:00:00Z'],
    // Half an hour and 45 minutes off the hour, on either side of the date line.
    ['America/St_Johns', '2024-11-03T04:30:00Z'],
    ['Australia/Lord_Howe', '2024-04-06T15:00:00Z'],
    ['Pacific/Chatham', '2024-04-06T14:00:00Z'],
    // The clock changes at local midnight, so one calendar day starts twice or not at all.
    ['America/Santiago', '2024-04-07T03:00:00Z'],
    ['America/Santiago', '2024-09-08T04:00:00Z'],
    ['Asia/Kathmandu', '1986-01-01T00:00:00Z'],
  ])('in %s around %s every instant matches the formatter', (zone, change) => {
    const at = Date.parse(change);
    // Over four days around the change, at a step that lands on every minute of the hour in turn.
    for (let instant = at - 2 * 86_400_000; instant < at + 2 * 86_400_000; instant += 17 * 60_000 + 13_000) {
      const iso = new Date(instant).toISOString();
      expect({ day: dayKey(iso, zone), clock: clockTime(iso, zone) }, iso).toEqual(reference(instant, zone));
    }
  });
});
