// The board's arithmetic: monitor rows, the tape's window and repeats, the heat bars, the zone
// offsets beside the clock and the feed's source line.
import { describe, expect, it } from 'vitest';
import type { GateTapeItem, Monitor } from '../../api/monitorRecords';
import {
  dedupeGateTape,
  formatBoardCount,
  gateTapeWindow,
  heatBars,
  homeMonitorRows,
  homeSourceSummary,
  tapeTitle,
  zoneOffsetLabel,
  type HomeMonitorRow,
} from '../homeRules';

const entry = (id: string, itemTitle?: string, title?: string): GateTapeItem => ({ id, itemTitle, title });
const tape = (count: number) => Array.from({ length: count }, (_, i) => entry(`e${i}`, `Entry ${i}`));
const shown = (entries: GateTapeItem[], tick: number) =>
  gateTapeWindow(entries, tick).map((row) => `${row.role}:${row.entry.id}`);

describe('gateTapeWindow', () => {
  it.each([
    [0, 0, []],
    [1, 0, ['now:e0']],
    [1, 7, ['now:e0']],
    [2, 0, ['now:e0', 'ghost:e1']],
    [2, 1, ['now:e1', 'ghost:e0']],
    [2, 2, ['now:e0', 'ghost:e1']],
    [5, 0, ['ghost:e4', 'now:e0', 'ghost:e1']],
    [5, 2, ['ghost:e1', 'now:e2', 'ghost:e3']],
    [5, 4, ['ghost:e3', 'now:e4', 'ghost:e0']],
    [5, 5, ['ghost:e4', 'now:e0', 'ghost:e1']],
    [5, 13, ['ghost:e2', 'now:e3', 'ghost:e4']],
  ])('%i entries at tick %i show %j', (count, tick, rows) => {
    expect(shown(tape(count), tick)).toEqual(rows);
  });
});

describe('dedupeGateTape', () => {
  it('keeps the first entry of each trimmed title, falling back to the title, then the id', () => {
    const entries = [
      entry('a', 'Plant opens'),
      entry('b', '  Plant opens '),
      entry('c', '', 'Plant opens'),
      entry('d', ' ', 'Deal signed'),
      entry('e', undefined, 'Deal signed '),
      entry('f', '', ''),
      entry('g', '  ', undefined),
      entry('h', undefined, undefined),
    ];
    expect(dedupeGateTape(entries).map((e) => e.id)).toEqual(['a', 'd', 'f', 'g', 'h']);
  });

  it.each([
    [' Plant opens ', 'Deal signed', 'Plant opens'],
    ['  ', 'Deal signed', 'Deal signed'],
    [undefined, ' Deal signed ', 'Deal signed'],
    [' ', ' ', ''],
  ])('shows the item title %j, else the title %j, as %j', (itemTitle, title, shownTitle) => {
    expect(tapeTitle(entry('x', itemTitle, title))).toBe(shownTitle);
  });
});

describe('homeMonitorRows', () => {
  const monitor = (id: string, fields: Partial<Monitor> = {}): Monitor => ({ id, title: id, createdAt: '', ...fields });

  it('drops failed monitors and orders by new items, keeping the service order on ties', () => {
    const rows = homeMonitorRows([
      monitor('quiet'),
      monitor('broken', { createStatus: 'failed', metrics: { newLast24h: 99 } }),
      monitor('busy', { metrics: { newLast24h: 5 } }),
      monitor('also-quiet', { metrics: { newLast24h: 0 } }),
      monitor('busy-too', { createStatus: 'processing', metrics: { newLast24h: 5 } }),
    ]);
    expect(rows.map((row) => row.id)).toEqual(['busy', 'busy-too', 'quiet', 'also-quiet']);
  });

  it('reads absent figures as zero sources, no heat and ready unless still processing', () => {
    const [processing, plain] = homeMonitorRows([
      monitor('a/b', { createStatus: 'processing', sourceIds: ['s1', 's2'], metrics: { newLast24h: 1, heatIndex: 3.25 } }),
      monitor('plain'),
    ]);
    expect(processing).toEqual({
      id: 'a/b',
      title: 'a/b',
      href: '/app/monitors?monitor=a%2Fb',
      newLast24h: 1,
      heatIndex: 3.25,
      sourceCount: 2,
      ready: false,
    });
    expect(plain).toMatchObject({ newLast24h: 0, heatIndex: null, sourceCount: 0, ready: true });
  });
});

describe('heatBars', () => {
  const row = (id: string, heatIndex: number | null): HomeMonitorRow => ({
    id,
    title: id,
    href: `/m/${id}`,
    newLast24h: 0,
    heatIndex,
    sourceCount: 0,
    ready: true,
  });

  it.each([
    ['small values against the scale 10', [2, 3, 4], [[4, 40], [3, 30], [2, 20]]],
    ['a tiny value draws the minimum', [0.5], [[0.5, 8]]],
    ['large values against the highest shown', [15, 30], [[30, 100], [15, 50]]],
    ['only the three hottest, rows without heat left out', [1, null, 50, 20, 40], [[50, 100], [40, 80], [20, 40]]],
    ['no heat at all', [null, null], []],
  ])('%s', (_name, heats, bars) => {
    const result = heatBars(heats.map((heat, i) => row(`m${i}`, heat as number | null)));
    expect(result.map((bar) => [bar.heat, bar.percent])).toEqual(bars);
  });
});

describe('zoneOffsetLabel', () => {
  const winter = Date.parse('2026-01-15T12:00:00Z');
  const summer = Date.parse('2026-07-15T12:00:00Z');

  it.each([
    ['Asia/Shanghai', winter, '+8'],
    ['UTC', winter, '+0'],
    ['America/New_York', winter, '-5'],
    ['America/New_York', summer, '-4'],
    ['Asia/Kolkata', winter, '+5.5'],
    ['Asia/Kathmandu', winter, '+5.75'],
    ['America/St_Johns', winter, '-3.5'],
  ])('%s at %i reads %s', (zone, instant, label) => {
    expect(zoneOffsetLabel(instant, zone)).toBe(label);
  });
});

describe('formatBoardCount', () => {
  it.each([
    [12345, new Intl.NumberFormat().format(12345)],
    [0, '0'],
    [undefined, '0'],
    [Number.NaN, '0'],
  ])('%s reads %s', (value, text) => {
    expect(formatBoardCount(value)).toBe(text);
  });
});

describe('homeSourceSummary', () => {
  it('shows three avatars named by their source, the first name, and how many more', () => {
    const summary = homeSourceSummary({
      id: 'd',
      sourcePreviews: [
        { sourceId: 's1', displayName: ' Grid Post ' },
        { sourceId: 's2', displayName: '' },
        { sourceId: 's3', displayName: 'Ledger Line', avatarUrl: 'https://x.test/a.png' },
        { sourceId: 's4', displayName: 'Harbour Watch' },
        { sourceId: 's5', displayName: 'Euro Brief' },
      ],
    });
    expect(summary).toEqual({
      primaryName: 'Grid Post',
      avatars: [
        { key: 's1-0', name: 'Grid Post', avatarUrl: null },
        { key: 's2-1', name: 'Grid Post', avatarUrl: null },
        { key: 's3-2', name: 'Ledger Line', avatarUrl: 'https://x.test/a.png' },
      ],
      more: 2,
    });
  });

  it('has no name and nothing more without previews', () => {
    expect(homeSourceSummary({ id: 'd', primarySourceDisplayName: 'Ignored' })).toEqual({ primaryName: '', avatars: [], more: 0 });
  });
});
