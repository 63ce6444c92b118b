// The overview's loader: follows a monitor that is still being created until its intelligence
// exists, within a budget. Every wait and every answer checks that the run is still wanted; a
// cancelled run changes nothing more.
import type { Dispatch, SetStateAction } from 'react';
import { ApiError } from '../../foundation/api/apiEnvelope';
import { translate } from '../../foundation/i18n/i18n';
import { fetchCreateStatus, fetchMonitorIntelligence, fetchMonitors } from '../api/monitorsApi';
import { MONITOR_LIST_QUERY, OVERVIEW_INTELLIGENCE_QUERY } from '../api/monitorQueries';
import type { CreateStatus, Monitor, MonitorIntelligence } from '../api/monitorRecords';
import { createErrorKey, sleep } from '../create/createModel';
import { keepIfUnchanged } from '../workspace/keepIfUnchanged';

export const LOADER_BUDGET_MS = 180_000;
export const CREATION_PASS_MS = 1200;
export const INTELLIGENCE_PASS_MS = 10_000;

export interface OverviewLoaderContext {
  id: string;
  /** The workspace rows as they are now. */
  readRows: () => Monitor[] | null;
  setRows: Dispatch<SetStateAction<Monitor[] | null>>;
  isCancelled: () => boolean;
  /** Stores an answer, or clears the shown intelligence with null. */
  setIntelligence: (intelligence: MonitorIntelligence | null) => void;
  setLoadError: (text: string) => void;
  now?: () => number;
}

class Cancelled extends Error {}

const find = (rows: readonly Monitor[] | null | undefined, id: string) => rows?.find((row) => row.id === id);
const isReady = (monitor: Monitor) => monitor.createStatus !== 'processing' && monitor.createStatus !== 'failed';

function patchRow(rows: Monitor[] | null, id: string, status: CreateStatus): Monitor[] | null {
  if (!rows) return rows;
  return rows.map((row) =>
    row.id === id
      ? { ...row, ...(status.createStatus ? { createStatus: status.createStatus } : {}), ...(status.createStep ? { createStep: status.createStep } : {}) }
      : row,
  );
}

/** The fresh list merged into the shown rows: unchanged rows keep their identity. */
function mergeRows(rows: Monitor[] | null, fresh: Monitor[]): Monitor[] {
  const old = new Map((rows ?? []).map((row) => [row.id, row]));
  return keepIfUnchanged(rows ?? [], fresh.map((row) => (old.has(row.id) ? keepIfUnchanged(old.get(row.id)!, row) : row)));
}

/** Runs the loader for one monitor; settles when the run ends or is cancelled. */
export async function runOverviewLoader(ctx: OverviewLoaderContext): Promise<void> {
  const now = ctx.now ?? Date.now;
  const started = now();
  const settle = async <T>(request: Promise<T>): Promise<T> => {
    let value: T;
    try {
      value = await request;
    } catch (error) {
      if (ctx.isCancelled()) throw new Cancelled();
      throw error;
    }
    if (ctx.isCancelled()) throw new Cancelled();
    return value;
  };
  const wait = async (ms: number) => {
    await sleep(ms);
    if (ctx.isCancelled()) throw new Cancelled();
  };
  const failWith = (status: CreateStatus | null | undefined) => ctx.setLoadError(translate(createErrorKey(status?.createError)));
  let reportedPending = false;

  ctx.setIntelligence(null);
  ctx.setLoadError('');
  try {
    while (now() - started < LOADER_BUDGET_MS) {
      let monitor = find(ctx.readRows(), ctx.id);

      if (monitor?.createStatus === 'processing') {
        let status: CreateStatus | null = null;
        try {
          status = await settle(fetchCreateStatus(ctx.id));
        } catch (error) {
          if (error instanceof Cancelled) throw error;
        }
        // A failure is written into the row too, so the page stops showing the creation's progress.
        if (status) ctx.setRows((rows) => patchRow(rows, ctx.id, status));
        if (status?.createStatus === 'failed') return failWith(status);
        if (!status || status.createStatus === 'processing') {
          await wait(CREATION_PASS_MS);
          continue;
        }
      }

      if (!monitor || monitor.createStatus === 'processing') {
        const fresh = await settle(fetchMonitors(MONITOR_LIST_QUERY));
        ctx.setRows((rows) => mergeRows(rows, fresh));
        monitor = find(fresh, ctx.id);
        if (monitor?.createStatus === 'processing') {
          await wait(CREATION_PASS_MS);
          continue;
        }
      }

      if (monitor?.createStatus === 'failed') return failWith(await settle(fetchCreateStatus(ctx.id)));

      if (!monitor) {
        let status: CreateStatus;
        try {
          status = await settle(fetchCreateStatus(ctx.id));
        } catch (error) {
          if (error instanceof Cancelled) throw error;
          return ctx.setLoadError(translate('monitors.invalidId'));
        }
        if (status?.createStatus === 'failed') return failWith(status);
        if (status?.createStatus === 'processing') {
          await wait(CREATION_PASS_MS);
          continue;
        }
      }

      try {
        const intelligence = await settle(fetchMonitorIntelligence(ctx.id, OVERVIEW_INTELLIGENCE_QUERY));
        if (intelligence?.monitorId === ctx.id) {
          ctx.setIntelligence(intelligence);
          if (intelligence.intelligenceReady === false) reportedPending = true;
          else return;
        }
      } catch (error) {
        if (error instanceof Cancelled) throw error;
        if (monitor && isReady(monitor) && !reportedPending) {
          ctx.setLoadError(error instanceof ApiError && error.message ? error.message : translate('monitors.loadDetailFailed'));
          ctx.setIntelligence(null);
          return;
        }
      }
      await wait(INTELLIGENCE_PASS_MS);
    }
  } catch (error) {
    // A cancelled run and the silent ends (the list or a failed monitor's status not answering).
    if (error instanceof Cancelled) throw error;
  }
}

export { Cancelled as LoaderCancelled };
