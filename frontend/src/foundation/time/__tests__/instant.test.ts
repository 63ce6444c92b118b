// Timestamps read without the date library where the platform's parser gives the same instant.
import dayjs from 'dayjs';
import { describe, expect, it } from 'vitest';
import { readInstant } from '../instant';

describe('readInstant', () => {
  it.each([
    ['2024-03-05T01:02:00Z', Date.UTC(2024, 2, 5, 1, 2)],
    ['2024-03-05T09:02:00+08:00', Date.UTC(2024, 2, 5, 1, 2)],
    ['2024-03-04T19:32:00-05:30', Date.UTC(2024, 2, 5, 1, 2)],
    ['2024-03-05T01:02:03.5Z', Date.UTC(2024, 2, 5, 1, 2, 3, 500)],
    ['2024-03-05T01:02:03.123456Z', Date.UTC(2024, 2, 5, 1, 2, 3, 123)],
    ['2024-03-05T01:02Z', Date.UTC(2024, 2, 5, 1, 2)],
    ['2023-12-31T23:59:59.999-12:00', Date.UTC(2024, 0, 1, 11, 59, 59, 999)],
  ])('%s is the instant it names', (text, instant) => {
    expect(readInstant(text)).toBe(instant);
  });

  // Zoned texts take the platform's parser, the others the library; each must agree with the library.
  it.each([
    '2024-03-05T01:02:00Z',
    '2024-03-05T09:02:00+08:00',
    '2024-03-05T01:02:03.123456789Z',
    '2024-03-05t01:02:00z',
    '2024-03-05T01:02:00',
    '2024-03-05',
    '2024-03-05 01:02:00',
    '2024-13-05T01:02:00Z',
    '2024-03-05T25:02:00+08:00',
    '2024-02-30T00:00:00Z',
    ' 2024-03-05T01:02:00Z',
    'not a date',
  ])('%j reads as the date library reads it', (text) => {
    const library = dayjs(text);
    expect(readInstant(text)).toBe(library.isValid() ? library.valueOf() : null);
  });
});
