// Values the overview derives from its monitor, intelligence and developments.
import type { Development, Monitor, MonitorIntelligence } from '../api/monitorRecords';
import { isBriefComputing, isCatchingUp } from '../create/createModel';

export const KEY_CHANGE_COUNT = 5;

export interface OverviewChoice {
  /** The monitor to show, or null. */
  shownId: string | null;
  /** Non-failed rows, newest first. */
  candidates: Monitor[];
  /** The query names a monitor that is not in the rows. */
  invalid: boolean;
}

const createdTime = (monitor: Monitor) => {
  const time = Date.parse(monitor.createdAt ?? '');
  return Number.isNaN(time) ? Number.NEGATIVE_INFINITY : time;
};

export function chooseMonitor(rows: readonly Monitor[] | null, queryId: string | null, lastMonitorId: string | null): OverviewChoice {
  const all = rows ?? [];
  const candidates = all.filter((row) => row.createStatus !== 'failed').sort((a, b) => createdTime(b) - createdTime(a));
  if (queryId) {
    const named = all.some((row) => row.id === queryId);
    return { shownId: named ? queryId : null, candidates, invalid: !named };
  }
  const remembered = lastMonitorId ? candidates.find((row) => row.id === lastMonitorId) : undefined;
  return { shownId: (remembered ?? candidates[0])?.id ?? null, candidates, invalid: false };
}

/** The first titles of the developments, else the brief's own list. */
export function keyChanges(developments: readonly Development[] | null, intelligence: MonitorIntelligence | null): string[] | undefined {
  const titles = (developments ?? [])
    .slice(0, KEY_CHANGE_COUNT)
    .map((development) => (typeof development.title === 'string' ? development.title.trim() : ''))
    .filter(Boolean);
  return titles.length > 0 ? titles : intelligence?.briefMeta?.keyChanges ?? undefined;
}

/** The latest parseable time among the overview's candidates; an earlier candidate keeps a tie. */
export function lastUpdatedAt(
  intelligence: MonitorIntelligence | null,
  developments: readonly Development[] | null,
  monitor: Monitor | undefined,
): string | undefined {
  const first = developments?.[0];
  const candidates = [
    intelligence?.lastActivityAt,
    first ? first.lastMeaningfulAt || first.timelineAt || first.occurredAt || first.createdAt : undefined,
    monitor?.metrics?.lastActivityAt,
    monitor?.updatedAt,
  ];
  let best: { iso: string; time: number } | undefined;
  for (const iso of candidates) {
    if (typeof iso !== 'string' || iso.trim() === '') continue;
    const time = Date.parse(iso);
    if (Number.isNaN(time)) continue;
    if (!best || time > best.time) best = { iso, time };
  }
  return best?.iso;
}

export function isCoverageEmpty(
  intelligence: MonitorIntelligence | null,
  developments: readonly Development[] | null,
  monitor: Monitor | undefined,
): boolean {
  return (
    intelligence !== null &&
    developments !== null &&
    developments.length === 0 &&
    !isBriefComputing(intelligence) &&
    briefParagraphs(intelligence).length === 0 &&
    !isCatchingUp(monitor?.baselineStatus)
  );
}

/** The brief's paragraphs that hold text. */
export function briefParagraphs(intelligence: MonitorIntelligence | null): string[] {
  const paragraphs = Array.isArray(intelligence?.weeklyBrief) ? intelligence.weeklyBrief : [];
  return paragraphs.filter((paragraph): paragraph is string => typeof paragraph === 'string' && paragraph.trim() !== '');
}
