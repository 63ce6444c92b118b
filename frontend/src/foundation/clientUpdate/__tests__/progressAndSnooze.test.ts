// The put-off of a soft update and the download's percent.
import { afterEach, describe, expect, it } from 'vitest';
import type { DesktopUpdateDownloadEvent } from '../../desktop/desktopTypes';
import { DOWNLOAD_NOT_STARTED, nextDownloadProgress, wholePercent } from '../downloadProgress';
import {
  CLIENT_UPDATE_SNOOZE_KEY,
  isClientUpdateSnoozed,
  readClientUpdateSnooze,
  snoozeClientUpdate,
} from '../snooze';

const NOW = Date.UTC(2026, 0, 1);
const HOUR = 3_600_000;

afterEach(() => window.localStorage.clear());

describe('snooze', () => {
  it.each([
    ['missing', undefined, 24],
    ['null', null, 24],
    ['zero', 0, 24],
    ['half an hour', 0.5, 1],
    ['negative', -3, 1],
    ['six hours', 6, 6],
    ['years', 24 * 365 * 5, 24 * 7],
    ['infinite', Infinity, 24 * 7],
    ['not a number', Number.NaN, 24],
  ])('%s hours put the update off for the right time', (_, hours, expected) => {
    snoozeClientUpdate(hours, NOW);
    expect(readClientUpdateSnooze()).toBe(NOW + expected * HOUR);
    expect(isClientUpdateSnoozed(NOW + expected * HOUR - 1)).toBe(true);
    expect(isClientUpdateSnoozed(NOW + expected * HOUR)).toBe(false);
  });

  it.each(['', 'soon', '12abc', '{}'])('a stored %j is no snooze', (stored) => {
    window.localStorage.setItem(CLIENT_UPDATE_SNOOZE_KEY, stored);
    expect(readClientUpdateSnooze()).toBeNull();
    expect(isClientUpdateSnoozed(NOW)).toBe(false);
  });
});

function run(events: DesktopUpdateDownloadEvent[]) {
  return events.reduce(nextDownloadProgress, DOWNLOAD_NOT_STARTED).percent;
}

const started = (contentLength?: number): DesktopUpdateDownloadEvent => ({
  event: 'Started',
  data: contentLength === undefined ? {} : { contentLength },
});
const chunk = (chunkLength: number): DesktopUpdateDownloadEvent => ({ event: 'Progress', data: { chunkLength } });

describe('download progress', () => {
  it.each([
    ['no length', [started(), chunk(500)], null],
    ['no length, finished', [started(), chunk(500), { event: 'Finished' } as const], 100],
    ['1 of 1000', [started(1000), chunk(1)], 0],
    ['5 of 1000 rounds up', [started(1000), chunk(5)], 1],
    ['995 of 1000', [started(1000), chunk(995)], 100],
    ['overshoot', [started(1000), chunk(700), chunk(700)], 100],
    ['two chunks add up', [started(400), chunk(100), chunk(100)], 50],
    ['a half reached over two chunks rounds up', [started(200), chunk(20), chunk(9)], 15],
  ])('%s', (_, events, percent) => {
    expect(run(events as DesktopUpdateDownloadEvent[])).toBe(percent);
  });

  it.each([
    // received, total → percent; the first three sit exactly on a half, which floating point misses
    [29, 200, 15],
    [57, 200, 29],
    [23, 40, 58],
    [1, 1000, 0],
    [995, 1000, 100],
    [1, 3, 33],
    [2, 3, 67],
    [0, 1000, 0],
    [1500, 1000, 100],
    [3_000_000_001, 6_000_000_000, 50],
  ])('%i of %i bytes is %i percent', (received, total, percent) => {
    expect(wholePercent(received, total)).toBe(percent);
  });
});
