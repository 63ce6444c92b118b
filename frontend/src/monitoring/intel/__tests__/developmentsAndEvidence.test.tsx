// The developments and evidence tabs inside the layout: a deep link from an alert, the long
// summaries, and the report of an item as not relevant.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { translate } from '../../../foundation/i18n/i18n';
import type { Development, FeedItem } from '../../api/monitorRecords';
import { fetchDevelopmentByAlert, fetchDevelopments, fetchMonitor, fetchMonitorFeedItems, submitMonitorQualityFeedback } from '../../api/monitorsApi';
import { DevelopmentsTab } from '../DevelopmentsTab';
import { EvidenceTab } from '../EvidenceTab';
import { MonitorIntelLayout } from '../MonitorIntelLayout';
import { deferred } from '../../../foundation/__tests__/deferred';

vi.mock('../../api/monitorsApi', () => ({
  fetchMonitor: vi.fn(),
  fetchDevelopments: vi.fn(),
  fetchDevelopmentByAlert: vi.fn(),
  fetchMonitorFeedItems: vi.fn(),
  fetchFeedItemTranslation: vi.fn(),
  fetchClusterItems: vi.fn(),
  submitMonitorQualityFeedback: vi.fn(),
}));

const development = (id: string): Development => ({ id, title: `Development ${id}`, timelineAt: '2026-01-01T10:00:00Z' });

function renderAt(path: string) {
  return render(
    <MemoryRouter initialEntries={[path]}>
      <Routes>
        <Route path="/app/monitors/:id" element={<MonitorIntelLayout />}>
          <Route path="developments" element={<DevelopmentsTab />} />
          <Route path="evidence" element={<EvidenceTab />} />
        </Route>
      </Routes>
    </MemoryRouter>,
  );
}

const rowIds = () => Array.from(document.querySelectorAll('[data-development-id]')).map((row) => row.getAttribute('data-development-id'));

beforeEach(() => {
  vi.mocked(fetchMonitor).mockResolvedValue({ id: 'm1', title: 'Grid storage' } as never);
  vi.mocked(fetchDevelopments).mockResolvedValue({ items: [development('d1'), development('d2')], total: 61 });
});

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('DevelopmentsTab', () => {
  it.each([
    ['off the page: put first', 'd9', ['d9', 'd1', 'd2']],
    ['already on the page: not repeated', 'd2', ['d1', 'd2']],
  ])('highlights the development of an alert %s', async (_, found, ids) => {
    vi.mocked(fetchDevelopmentByAlert).mockResolvedValue(development(found));
    renderAt('/app/monitors/m1/developments?alertId=%20a1%20');
    await waitFor(() => expect(rowIds()).toEqual(ids));
    expect(document.querySelector(`[data-development-id="${found}"] [aria-current="true"]`)).not.toBeNull();
    expect(fetchDevelopmentByAlert).toHaveBeenCalledWith('m1', 'a1');
    expect(screen.getByText(translate('common.pageOf', { page: 1, total: 3 }))).toBeInTheDocument();
  });

  it('shows the plain page when the alert lookup fails', async () => {
    vi.mocked(fetchDevelopmentByAlert).mockRejectedValue(new Error('not found'));
    renderAt('/app/monitors/m1/developments?alertId=a1');
    await waitFor(() => expect(rowIds()).toEqual(['d1', 'd2']));
    expect(document.querySelector('[aria-current="true"]')).toBeNull();
    expect(screen.queryByText('not found')).toBeNull();
  });

  it('keeps the entries in the order they came in until the page in the new order is there', async () => {
    // Happened on 1 January, updated on the 3rd; happened on the 2nd.
    const revised: Development = { id: 'r', title: 'Revised', timelineAt: '2026-01-01T02:00:00Z', lastMeaningfulAt: '2026-01-03T02:00:00Z' };
    const fresh: Development = { id: 'f', title: 'Fresh', timelineAt: '2026-01-02T02:00:00Z', lastMeaningfulAt: '2026-01-02T02:00:00Z' };
    const byUpdate = deferred<{ items: Development[]; total: number }>();
    vi.mocked(fetchDevelopments).mockImplementation(async (_id, query) =>
      query?.sort === 'updated' ? byUpdate.promise : { items: [fresh, revised], total: 2 },
    );
    renderAt('/app/monitors/m1/developments');
    await waitFor(() => expect(rowIds()).toEqual(['f', 'r']));
    const days = () => screen.getAllByRole('heading', { level: 4 }).map((day) => day.textContent);
    const byTime = days();
    expect(byTime).toHaveLength(2);

    fireEvent.click(screen.getByRole('button', { name: 'Latest' }));
    await waitFor(() => expect(fetchDevelopments).toHaveBeenCalledTimes(2));
    expect(days()).toEqual(byTime);
    expect(screen.queryByText(/^Story started/)).toBeNull();

    await act(async () => byUpdate.resolve({ items: [revised, fresh], total: 2 }));
    expect(rowIds()).toEqual(['r', 'f']);
    // By update: the 3rd, then the 2nd.
    expect(days()).toEqual([expect.stringMatching(/1\/3$/), byTime[0]]);
    expect(screen.getByText(/^Story started/)).toBeInTheDocument();
  });
});

describe('EvidenceTab', () => {
  const item = (id: string, fields: Partial<FeedItem>): FeedItem => ({ id, title: `Item ${id}`, sourceDisplayName: 'Grid Post', ...fields });

  it('clamps long summaries only, and reports an item with its cluster and score', async () => {
    vi.mocked(fetchMonitorFeedItems).mockResolvedValue({
      total: 3,
      items: [
        item('f1', { summary: 'x'.repeat(281), relevanceScore: 0.42, clusterId: 'c1', clusterItemCount: 3, clusterSourceCount: 1 }),
        item('f2', { summary: 'one\ntwo\nthree\nfour' }),
        item('f3', { summary: 'short' }),
      ],
    });
    renderAt('/app/monitors/m1/evidence');
    const rows = await screen.findAllByTestId('evidence-row');
    expect(vi.mocked(fetchMonitorFeedItems)).toHaveBeenCalledWith('m1', '?page=1&pageSize=30&recentHours=2160');
    expect(screen.getAllByRole('button', { name: translate('common.expandFull') })).toHaveLength(2);
    expect(screen.getByText(translate('monitors.clusterMoreItems', { count: 2 }))).toBeInTheDocument();
    expect(screen.getByText(translate('monitors.relevanceLabel', { score: 42 }))).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: translate('common.nextPage') })).toBeNull();

    fireEvent.click(screen.getAllByRole('button', { name: translate('common.expandFull') })[0]);
    expect(screen.getByRole('button', { name: translate('common.collapse') })).toBeInTheDocument();

    expect(rows).toHaveLength(3);
    fireEvent.click(within(rows[0]).getByRole('button', { name: translate('feedback.monitorQuality.actionReport') }));
    const dialog = await screen.findByRole('dialog', { name: translate('feedback.monitorQuality.title') });
    const falseMatch = within(dialog).getByRole('button', { name: translate('feedback.monitorQuality.category.false_positive') });
    expect(falseMatch).toHaveAttribute('aria-pressed', 'true');
    vi.mocked(submitMonitorQualityFeedback).mockResolvedValue({});
    fireEvent.click(within(dialog).getByRole('button', { name: translate('feedback.monitorQuality.submit') }));
    await waitFor(() => expect(submitMonitorQualityFeedback).toHaveBeenCalledTimes(1));
    expect(vi.mocked(submitMonitorQualityFeedback).mock.calls[0][0]).toMatchObject({
      monitorId: 'm1',
      subjectType: 'feed_item',
      sourceSurface: 'timeline_evidence',
      feedItemId: 'f1',
      clusterId: 'c1',
      relevanceScore: 0.42,
      recentHours: 2160,
      defaultCategory: 'false_positive',
      category: 'false_positive',
    });
  });
});
