// What the home board shows, worked out from the service's answers: the monitor rows, the gate
// tape and its rotating window, the heat bars, the zone's offset beside the clock and the feed's
// source line.
import { monitorOverviewPath } from '../../foundation/frame/monitorPaths';
import type { Development, GateTapeItem, Monitor, SourcePreview } from '../api/monitorRecords';

export const GATE_TAPE_REFRESH_MS = 20_000;
export const GATE_TAPE_ROTATE_MS = 3_800;
export const CLOCK_TICK_MS = 1_000;
export const HOME_WINDOW_HOURS = 24;
export const HEAT_ROW_LIMIT = 3;
export const MATRIX_ROW_LIMIT = 4;
export const HEAT_SCALE_MIN = 10;
export const HEAT_BAR_MIN_PERCENT = 8;
export const HOME_SOURCE_AVATAR_LIMIT = 3;

export interface HomeMonitorRow {
  id: string;
  title: string;
  href: string;
  newLast24h: number;
  heatIndex: number | null;
  sourceCount: number;
  ready: boolean;
}

const isNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);
const text = (value: unknown) => (typeof value === 'string' ? value : '');

function toRow(monitor: Monitor): HomeMonitorRow {
  const metrics = monitor.metrics ?? {};
  return {
    id: monitor.id,
    title: monitor.title,
    href: monitorOverviewPath(monitor.id),
    newLast24h: isNumber(metrics.newLast24h) ? metrics.newLast24h : 0,
    heatIndex: isNumber(metrics.heatIndex) ? metrics.heatIndex : null,
    sourceCount: Array.isArray(monitor.sourceIds) ? monitor.sourceIds.length : 0,
    ready: monitor.createStatus !== 'processing',
  };
}

/** Monitors whose creation failed are left out; the rest by new items, most first, ties in the service's order. */
export function homeMonitorRows(monitors: readonly Monitor[]): HomeMonitorRow[] {
  return monitors
    .filter((monitor) => monitor.createStatus !== 'failed')
    .map(toRow)
    .map((row, index) => ({ row, index }))
    .sort((a, b) => b.row.newLast24h - a.row.newLast24h || a.index - b.index)
    .map(({ row }) => row);
}

/** The tape's title of an entry: its item's title, else its own, each trimmed (blank reads as absent). */
export function tapeTitle(entry: GateTapeItem): string {
  return text(entry.itemTitle).trim() || text(entry.title).trim();
}

function tapeKey(entry: GateTapeItem): string {
  return tapeTitle(entry) || `id:${entry.id}`;
}

/** The first entry of each title; entries without a title stay apart by their ids. */
export function dedupeGateTape(entries: readonly GateTapeItem[]): GateTapeItem[] {
  const seen = new Set<string>();
  return entries.filter((entry) => {
    const key = tapeKey(entry);
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}

export type TapeRole = 'now' | 'ghost';

export interface TapeRow {
  entry: GateTapeItem;
  role: TapeRole;
}

/** The rows of the tape at a rotation tick: the entry of the moment between its neighbours. */
export function gateTapeWindow(entries: readonly GateTapeItem[], tick: number): TapeRow[] {
  const n = entries.length;
  if (n === 0) return [];
  if (n === 1) return [{ entry: entries[0], role: 'now' }];
  const at = (offset: number) => entries[(((tick + offset) % n) + n) % n];
  if (n === 2) return [{ entry: at(0), role: 'now' }, { entry: at(1), role: 'ghost' }];
  return [
    { entry: at(-1), role: 'ghost' },
    { entry: at(0), role: 'now' },
    { entry: at(1), role: 'ghost' },
  ];
}

export interface HeatBar {
  row: HomeMonitorRow;
  heat: number;
  /** Width of the bar in percent of its track. */
  percent: number;
}

/** The hottest rows, hottest first, with bars against a scale of at least 10. */
export function heatBars(rows: readonly HomeMonitorRow[]): HeatBar[] {
  const hottest = rows
    .filter((row): row is HomeMonitorRow & { heatIndex: number } => row.heatIndex !== null)
    .map((row, index) => ({ row, heat: row.heatIndex, index }))
    .sort((a, b) => b.heat - a.heat || a.index - b.index)
    .slice(0, HEAT_ROW_LIMIT);
  const scale = Math.max(HEAT_SCALE_MIN, ...hottest.map((entry) => entry.heat));
  return hottest.map(({ row, heat }) => ({
    row,
    heat,
    percent: Math.max(HEAT_BAR_MIN_PERCENT, (heat / scale) * 100),
  }));
}

// Made on first use: the first number format of a page costs several milliseconds, which the page's
// first paint, on any route, should not wait for.
let numberFormat: Intl.NumberFormat | null = null;

/** A count with the default locale's digit grouping. */
export function formatBoardCount(value: unknown): string {
  numberFormat ??= new Intl.NumberFormat();
  return numberFormat.format(isNumber(value) ? value : 0);
}

const offsetFormatters = new Map<string, Intl.DateTimeFormat>();

function wallClockOf(instant: number, zone: string): number {
  let formatter = offsetFormatters.get(zone);
  if (!formatter) {
    formatter = new Intl.DateTimeFormat('en-US', {
      timeZone: zone,
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: 'numeric',
      minute: 'numeric',
      second: 'numeric',
      hourCycle: 'h23',
    });
    offsetFormatters.set(zone, formatter);
  }
  const parts: Record<string, number> = {};
  for (const part of formatter.formatToParts(instant)) parts[part.type] = Number(part.value);
  return Date.UTC(parts.year, parts.month - 1, parts.day, parts.hour, parts.minute, parts.second);
}

/** The zone's offset from UTC at the instant, in hours: "+8", "+0", "-5", "+5.5", "+5.75". */
export function zoneOffsetLabel(instant: number, zone: string): string {
  const wholeSeconds = Math.floor(instant / 1000) * 1000;
  const minutes = Math.round((wallClockOf(wholeSeconds, zone) - wholeSeconds) / 60_000);
  const hours = minutes / 60;
  return hours >= 0 ? `+${hours}` : String(hours);
}

/** When a feed entry happened: its timeline time, else when it occurred. */
export function homeFeedTime(development: Development): string {
  return text(development.timelineAt) || text(development.occurredAt);
}

export interface HomeSourceSummary {
  avatars: Array<{ key: string; name: string; avatarUrl: string | null }>;
  /** The first source's name; empty when the entry lists none with a name. */
  primaryName: string;
  more: number;
}

export function homeSourceSummary(development: Development): HomeSourceSummary {
  const previews: SourcePreview[] = Array.isArray(development.sourcePreviews) ? development.sourcePreviews : [];
  const primaryName = text(previews[0]?.displayName).trim();
  const shown = previews.slice(0, HOME_SOURCE_AVATAR_LIMIT);
  return {
    avatars: shown.map((preview, index) => ({
      key: `${text(preview.sourceId)}-${index}`,
      name: text(preview.displayName).trim() || primaryName,
      avatarUrl: preview.avatarUrl ?? null,
    })),
    primaryName,
    more: previews.length - shown.length,
  };
}
