// What the overview shows of one monitor: its intelligence through the loader and the periodic
// refresh, its developments and the gate count. Everything held is tagged with the monitor it
// belongs to, so a change of monitor shows none of the previous one's answers.
import { useEffect, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import { fetchDevelopments, fetchGateDecisionCount, fetchMonitorIntelligence } from '../api/monitorsApi';
import { OVERVIEW_INTELLIGENCE_QUERY } from '../api/monitorQueries';
import type { Development, Monitor, MonitorIntelligence } from '../api/monitorRecords';
import { isBriefComputing, isCatchingUp, isStillPreparing } from '../create/createModel';
import type { DevelopmentSortMode } from '../timeline/developmentTimes';
import { keepIfUnchanged } from '../workspace/keepIfUnchanged';
import { runOverviewLoader } from './overviewLoader';

export const OVERVIEW_WINDOW_HOURS = 2160;
export const OVERVIEW_DEVELOPMENTS_PAGE_SIZE = 50;
export const GATE_COUNT_WINDOW_HOURS = 24;
export const FAST_REFRESH_MS = 15_000;
export const SLOW_REFRESH_MS = 60_000;

export interface OverviewData {
  intelligence: MonitorIntelligence | null;
  developments: Development[] | null;
  total: number;
  gateCount: number | null;
  running: boolean;
  loadError: string;
  /** The order asked for; the toggle shows it at once. */
  sortMode: DevelopmentSortMode;
  /** The order the shown developments came in: the timeline changes its order once, with the new list. */
  developmentsSortMode: DevelopmentSortMode;
  setSortMode: (mode: DevelopmentSortMode) => void;
}

interface DevelopmentList {
  items: Development[];
  total: number;
  mode: DevelopmentSortMode;
}

/** One monitor's state on the page. */
interface Held {
  id: string | null;
  running: boolean;
  loadError: string;
  intelligence: MonitorIntelligence | null;
  list: DevelopmentList | null;
  gateCount: number | null;
  sortMode: DevelopmentSortMode;
}

const fresh = (id: string | null): Held => ({
  id,
  running: id !== null,
  loadError: '',
  intelligence: null,
  list: null,
  gateCount: null,
  sortMode: 'timeline',
});

type Patch = (held: Held) => Partial<Held>;

/** A list in another order is never the same list: it is taken without comparing the two texts. */
const keepListIfUnchanged = (held: DevelopmentList | null, next: DevelopmentList) =>
  held?.mode === next.mode ? keepIfUnchanged(held, next) : next;

function fetchOverviewDevelopments(id: string, sortMode: DevelopmentSortMode): Promise<DevelopmentList> {
  return fetchDevelopments(id, {
    recentHours: OVERVIEW_WINDOW_HOURS,
    pageSize: OVERVIEW_DEVELOPMENTS_PAGE_SIZE,
    sort: sortMode === 'updated' ? 'updated' : null,
  }).then((page) => ({ items: page.items, total: page.total, mode: sortMode }));
}

export function useOverviewData(
  id: string | null,
  monitor: Monitor | undefined,
  rows: Monitor[] | null,
  setRows: Dispatch<SetStateAction<Monitor[] | null>>,
): OverviewData {
  const [held, setHeld] = useState<Held>(() => fresh(id));
  const rowsRef = useRef(rows);
  useEffect(() => {
    rowsRef.current = rows;
  }, [rows]);

  if (held.id !== id) setHeld(fresh(id));
  const current = held.id === id ? held : fresh(id);

  /** Applies a change for one monitor, and only while that monitor is the one held. */
  const patchFor = (forId: string, patch: Patch) =>
    setHeld((prev) => (prev.id === forId ? { ...prev, ...patch(prev) } : prev));
  const patchRef = useRef(patchFor);
  useEffect(() => {
    patchRef.current = patchFor;
  });

  useEffect(() => {
    if (!id) return;
    let cancelled = false;
    const patch = (change: Patch) => !cancelled && patchRef.current(id, change);
    runOverviewLoader({
      id,
      readRows: () => rowsRef.current,
      setRows,
      isCancelled: () => cancelled,
      setIntelligence: (next) =>
        patch((prev) => ({ intelligence: next === null ? null : keepIfUnchanged(prev.intelligence, next) })),
      setLoadError: (loadError) => patch(() => ({ loadError })),
    }).then(
      () => patch(() => ({ running: false })),
      () => {},
    );
    return () => {
      cancelled = true;
    };
  }, [id, setRows]);

  const catchingUp = isCatchingUp(monitor?.baselineStatus);
  const fast = isBriefComputing(current.intelligence) || catchingUp;
  const { running, sortMode } = current;
  const baselineStatus = monitor?.baselineStatus;

  useEffect(() => {
    if (!id || running) return;
    let cancelled = false;
    let busy = false;
    const patch = (change: Patch) => !cancelled && patchRef.current(id, change);
    const timer = window.setInterval(
      async () => {
        if (busy) return;
        busy = true;
        try {
          const next = await fetchMonitorIntelligence(id, OVERVIEW_INTELLIGENCE_QUERY).catch(() => null);
          if (next?.monitorId === id) patch((prev) => ({ intelligence: keepIfUnchanged(prev.intelligence, next) }));
          if (isCatchingUp(baselineStatus)) {
            const list = await fetchOverviewDevelopments(id, sortMode).catch(() => null);
            if (list) patch((prev) => ({ list: keepListIfUnchanged(prev.list, list) }));
          }
        } finally {
          busy = false;
        }
      },
      fast ? FAST_REFRESH_MS : SLOW_REFRESH_MS,
    );
    return () => {
      cancelled = true;
      window.clearInterval(timer);
    };
  }, [id, running, fast, baselineStatus, sortMode]);

  const preparing =
    !current.intelligence ||
    isStillPreparing({ createStatus: monitor?.createStatus, intelligenceReady: current.intelligence.intelligenceReady });
  const intelligenceFor = current.intelligence?.monitorId;

  useEffect(() => {
    if (!id || preparing) return;
    let cancelled = false;
    const patch = (change: Patch) => !cancelled && patchRef.current(id, change);
    fetchOverviewDevelopments(id, sortMode).then(
      (list) => patch((prev) => ({ list: keepListIfUnchanged(prev.list, list) })),
      () => patch((prev) => ({ list: prev.list ?? { items: [], total: 0, mode: sortMode } })),
    );
    fetchGateDecisionCount(id, GATE_COUNT_WINDOW_HOURS).then(
      (gateCount) => patch(() => ({ gateCount })),
      () => {},
    );
    return () => {
      cancelled = true;
    };
  }, [id, preparing, intelligenceFor, sortMode]);

  return {
    intelligence: current.intelligence,
    developments: current.list?.items ?? null,
    total: current.list?.total ?? 0,
    gateCount: current.gateCount,
    running,
    loadError: current.loadError,
    sortMode,
    developmentsSortMode: current.list?.mode ?? sortMode,
    setSortMode: (mode) => {
      if (id) patchFor(id, () => ({ sortMode: mode }));
    },
  };
}
