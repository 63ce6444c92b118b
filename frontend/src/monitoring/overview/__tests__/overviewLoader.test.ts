// The overview's data through its loader and refresh, on fake timers and a mocked service.
import { act, renderHook } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../../foundation/api/apiEnvelope';
import { translate } from '../../../foundation/i18n/i18n';
import {
  fetchCreateStatus,
  fetchDevelopments,
  fetchGateDecisionCount,
  fetchMonitorIntelligence,
  fetchMonitors,
} from '../../api/monitorsApi';
import type { Monitor, MonitorIntelligence } from '../../api/monitorRecords';
import { LOADER_BUDGET_MS, runOverviewLoader } from '../overviewLoader';
import { useOverviewData } from '../useOverviewData';

vi.mock('../../api/monitorsApi', () => ({
  fetchCreateStatus: vi.fn(),
  fetchMonitors: vi.fn(),
  fetchMonitorIntelligence: vi.fn(),
  fetchDevelopments: vi.fn(),
  fetchGateDecisionCount: vi.fn(),
}));

const createStatus = vi.mocked(fetchCreateStatus);
const monitors = vi.mocked(fetchMonitors);
const intelligence = vi.mocked(fetchMonitorIntelligence);

const row = (id: string, fields: Partial<Monitor> = {}): Monitor => ({ id, title: id, createdAt: '2024-05-01T00:00:00Z', ...fields });
const brief = (monitorId: string, fields: Partial<MonitorIntelligence> = {}): MonitorIntelligence => ({
  monitorId,
  intelligenceReady: true,
  weeklyBrief: [`Brief of ${monitorId}`],
  briefMeta: { completedAt: '2024-05-01T00:00:00Z', runId: 'r1' },
  ...fields,
});

beforeEach(() => {
  vi.useFakeTimers();
  vi.mocked(fetchDevelopments).mockResolvedValue({ items: [], total: 0 });
  vi.mocked(fetchGateDecisionCount).mockResolvedValue(3);
});

afterEach(() => {
  vi.useRealTimers();
  vi.resetAllMocks();
});

/** The hook on rows of its own, as the workspace layout holds them. */
function renderOverview(initialRows: Monitor[], initialId: string) {
  return renderHook(
    ({ id }) => {
      const [rows, setRows] = useState<Monitor[] | null>(initialRows);
      const data = useOverviewData(id, rows?.find((r) => r.id === id), rows, setRows);
      return { data, rows };
    },
    { initialProps: { id: initialId } },
  );
}

const flush = () => act(async () => {
  await vi.advanceTimersByTimeAsync(0);
});

describe('overview loader', () => {
  it('follows a monitor being created until it is ready, patching its row', async () => {
    createStatus
      .mockResolvedValueOnce({ createStatus: 'processing', createStep: 'sources' })
      .mockResolvedValueOnce({ createStatus: 'ready', createStep: 'done' });
    monitors.mockResolvedValue([row('m1', { createStatus: 'ready' })]);
    intelligence.mockResolvedValue(brief('m1'));
    const { result } = renderOverview([row('m1', { createStatus: 'processing', createStep: 'understand' })], 'm1');

    await flush();
    expect(result.current.rows?.[0].createStep).toBe('sources');
    expect(result.current.data.intelligence).toBeNull();
    expect(intelligence).not.toHaveBeenCalled();

    await act(async () => {
      await vi.advanceTimersByTimeAsync(1200);
    });
    expect(result.current.rows?.[0].createStatus).toBe('ready');
    expect(result.current.data.intelligence?.weeklyBrief).toEqual(['Brief of m1']);
    expect(result.current.data.running).toBe(false);
    expect(intelligence).toHaveBeenCalledWith('m1', '?recentHours=168&briefProfile=weekly_rolling');
    // Once ready: developments and the 24-hour gate count.
    expect(result.current.data.gateCount).toBe(3);
    expect(result.current.data.developments).toEqual([]);
  });

  it('drops the answers of the monitor left behind', async () => {
    let answerFirst!: (value: MonitorIntelligence) => void;
    intelligence.mockImplementation((id) =>
      id === 'a' ? new Promise((resolve) => (answerFirst = resolve)) : Promise.resolve(brief('b')),
    );
    const { result, rerender } = renderOverview([row('a'), row('b')], 'a');
    await flush();
    rerender({ id: 'b' });
    await flush();
    expect(result.current.data.intelligence?.monitorId).toBe('b');
    await act(async () => answerFirst(brief('a')));
    await flush();
    expect(result.current.data.intelligence?.monitorId).toBe('b');
    expect(result.current.data.running).toBe(false);
  });

  it('ignores an answer that names no monitor without a word and asks again', async () => {
    intelligence.mockResolvedValueOnce({ weeklyBrief: ['Whose brief?'] }).mockResolvedValue(brief('m1'));
    const { result } = renderOverview([row('m1', { createStatus: 'ready' })], 'm1');
    await flush();
    expect(result.current.data).toMatchObject({ intelligence: null, loadError: '', running: true });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(10_000);
    });
    expect(intelligence).toHaveBeenCalledTimes(2);
    expect(result.current.data).toMatchObject({ intelligence: brief('m1'), loadError: '', running: false });
  });

  it('gives up after its budget and leaves the monitor to the refresh', async () => {
    intelligence.mockResolvedValue(brief('m1', { intelligenceReady: false }));
    const setRows = vi.fn();
    let ended = false;
    void runOverviewLoader({
      id: 'm1',
      readRows: () => [row('m1')],
      setRows,
      isCancelled: () => false,
      setIntelligence: () => {},
      setLoadError: () => {},
      now: Date.now,
    }).then(() => (ended = true));
    await vi.advanceTimersByTimeAsync(LOADER_BUDGET_MS - 1);
    expect(ended).toBe(false);
    const asked = intelligence.mock.calls.length;
    expect(asked).toBe(18);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(ended).toBe(true);
    expect(intelligence.mock.calls.length).toBe(asked);
  });

  it('shows the failure of a ready monitor, then the overview again after a good refresh', async () => {
    intelligence.mockRejectedValueOnce(new ApiError('Service busy', 503)).mockResolvedValue(brief('m1'));
    const { result } = renderOverview([row('m1', { createStatus: 'ready' })], 'm1');
    await flush();
    expect(result.current.data).toMatchObject({ loadError: 'Service busy', intelligence: null, running: false });
    // Without a brief the refresh comes every 15 seconds.
    await act(async () => {
      await vi.advanceTimersByTimeAsync(15_000);
    });
    expect(result.current.data.intelligence?.monitorId).toBe('m1');
    expect(result.current.data.loadError).toBe('Service busy');
  });

  it.each([
    ['topic_not_meaningful', 'monitors.topicNotMeaningful', 'failed'],
    [undefined, 'monitors.createFailed', 'failed'],
    // The row still says "processing" when the status first reports the failure: the row learns it too.
    ['pipeline_failed', 'monitors.createFailed', 'processing'],
  ] as const)('ends on a failed creation (%s) with the text of %s, from a row that says %s', async (code, key, rowStatus) => {
    createStatus.mockResolvedValue({ createStatus: 'failed', ...(code ? { createError: code } : {}) });
    const { result } = renderOverview([row('m1', { createStatus: rowStatus })], 'm1');
    await flush();
    expect(result.current.data.loadError).toBe(translate(key));
    expect(translate(key)).not.toBe(key);
    expect(intelligence).not.toHaveBeenCalled();
    expect(result.current.data.running).toBe(false);
    expect(result.current.rows?.[0].createStatus).toBe('failed');
  });

  it('calls an id the service does not know invalid', async () => {
    monitors.mockResolvedValue([]);
    createStatus.mockRejectedValue(new ApiError('Monitor not found', 404));
    const { result } = renderOverview([], 'ghost');
    await flush();
    expect(result.current.data.loadError).toBe('Invalid monitor ID');
  });
});
