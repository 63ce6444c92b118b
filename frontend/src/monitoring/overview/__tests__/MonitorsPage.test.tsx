// The page's choice of monitor, its address and its states, on rows the layout would hand it.
import { act, cleanup, screen, waitFor, within } from '@testing-library/react';
import { useLayoutEffect } from 'react';
import { MemoryRouter, Outlet, Route, Routes, useLocation, useNavigationType } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithTexts } from '../../../foundation/ui/__tests__/renderWithTexts';
import { useWorkspaceLayoutStore } from '../../../foundation/workspace/useWorkspaceLayoutStore';
import { fetchCreateStatus, fetchDevelopments, fetchGateDecisionCount, fetchMonitorIntelligence } from '../../api/monitorsApi';
import type { Development, Monitor } from '../../api/monitorRecords';
import type { WorkspaceOutletContext } from '../../workspace/workspaceOutlet';
import { deferred } from '../../../foundation/__tests__/deferred';
import { MonitorsPage } from '../MonitorsPage';

vi.mock('../../api/monitorsApi', () => ({
  fetchCreateStatus: vi.fn(),
  fetchMonitors: vi.fn(async () => []),
  fetchMonitorIntelligence: vi.fn(),
  fetchDevelopments: vi.fn(),
  fetchGateDecisionCount: vi.fn(),
}));

const ROWS: Monitor[] = [
  { id: 'older', title: 'Older monitor', createdAt: '2024-01-01T00:00:00Z', createStatus: 'ready' },
  { id: 'newer', title: 'Newer monitor', createdAt: '2024-03-01T00:00:00Z', createStatus: 'ready' },
  { id: 'broken', title: 'Broken monitor', createdAt: '2024-04-01T00:00:00Z', createStatus: 'failed' },
];

const where = { path: '', type: '' };
function Probe() {
  const location = useLocation();
  const type = useNavigationType();
  // Recorded as the location is committed, so a page found on screen is already a visit.
  useLayoutEffect(() => {
    Object.assign(where, { path: location.pathname + location.search, type });
  }, [location, type]);
  return null;
}

function renderPage(entry: string, rows: Monitor[] = ROWS) {
  const context: WorkspaceOutletContext = { rows, setRows: vi.fn(), listLoading: false, listError: null };
  renderWithTexts(
    <MemoryRouter initialEntries={[entry]}>
      <Routes>
        <Route element={<Outlet context={context} />}>
          <Route path="/app/monitors" element={<MonitorsPage />} />
        </Route>
      </Routes>
      <Probe />
    </MemoryRouter>,
  );
}

beforeEach(() => {
  vi.mocked(fetchMonitorIntelligence).mockImplementation(async (id) => ({
    monitorId: id,
    intelligenceReady: true,
    weeklyBrief: [`The **${id}** brief.`],
    briefMeta: { completedAt: '2024-05-01T00:00:00Z', runId: 'r1', changeType: 'escalation' },
  }));
  vi.mocked(fetchDevelopments).mockResolvedValue({ items: [], total: 0 });
  vi.mocked(fetchGateDecisionCount).mockResolvedValue(0);
  useWorkspaceLayoutStore.setState({ lastMonitorId: null });
});

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('MonitorsPage', () => {
  it.each([
    [null, 'newer'],
    ['older', 'older'],
    ['broken', 'newer'],
  ])('without a query, remembered %s, shows %s and writes it into the address in place', async (remembered, shown) => {
    useWorkspaceLayoutStore.setState({ lastMonitorId: remembered });
    renderPage('/app/monitors');
    await waitFor(() => expect(where).toEqual({ path: `/app/monitors?monitor=${shown}`, type: 'REPLACE' }));
    expect(await screen.findByText(`${shown}`, { selector: 'strong' })).toBeInTheDocument();
    expect(useWorkspaceLayoutStore.getState().lastMonitorId).toBe(shown);
  });

  it('shows a failed monitor named by the query on its silent skeleton under the creation error and the way to delete it', async () => {
    vi.mocked(fetchCreateStatus).mockResolvedValue({ createStatus: 'failed', createError: 'pipeline_failed' });
    renderPage('/app/monitors?monitor=broken');
    expect(await screen.findByRole('alert')).toHaveTextContent('Failed to create monitor');
    expect(screen.getByRole('heading', { name: 'Broken monitor' })).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Open Watchdesk' })).toHaveAttribute('href', '/app/monitors/manage');
    // Nothing more is coming: no "Loading…" and nothing announced as busy.
    expect(screen.queryByText('Loading…')).toBeNull();
    expect(document.querySelector('[aria-busy="true"]')).toBeNull();
    expect(fetchMonitorIntelligence).not.toHaveBeenCalled();
  });

  it.each([
    ['while it is being created', 'processing'],
    ['on its skeleton while the intelligence loads', 'ready'],
  ])('offers the share button %s', async (_, createStatus) => {
    vi.mocked(fetchCreateStatus).mockResolvedValue({ createStatus: 'processing' });
    vi.mocked(fetchMonitorIntelligence).mockReturnValue(new Promise(() => undefined));
    renderPage('/app/monitors?monitor=grid', [{ id: 'grid', title: 'Grid watch', createdAt: '2024-05-01T00:00:00Z', createStatus } as Monitor]);
    const header = (await screen.findByRole('heading', { name: 'Grid watch' })).parentElement!;
    expect(within(header).getByRole('button', { name: 'Share' })).toHaveAttribute('aria-haspopup', 'menu');
  });

  it('calls an id outside the rows invalid and links to the manage page', async () => {
    renderPage('/app/monitors?monitor=ghost');
    expect(await screen.findByText('Invalid monitor ID')).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Open Watchdesk' })).toHaveAttribute('href', '/app/monitors/manage');
    expect(fetchMonitorIntelligence).not.toHaveBeenCalled();
  });

  it('opens the feedback dialog on the source request from the coverage notice', async () => {
    vi.mocked(fetchMonitorIntelligence).mockResolvedValue({
      monitorId: 'newer',
      intelligenceReady: true,
      weeklyBrief: [],
      briefMeta: { completedAt: '2024-05-01T00:00:00Z', runId: 'r1' },
    });
    renderPage('/app/monitors?monitor=newer');
    const notice = await screen.findByRole('button', { name: 'Suggest sources' });
    await act(async () => notice.click());
    expect(screen.getByRole('dialog', { name: 'Which sources should we watch?' })).toBeInTheDocument();
  });

  it('switches the timeline to the new order once, when the developments in that order are there', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2024-05-20T02:00:00Z')); // 10:00 in Shanghai
    try {
      // Happened yesterday and updated today at 09:00; happened today at 08:00.
      const revised: Development = { id: 'r', title: 'Revised story', occurredAt: '2024-05-19T04:00:00Z', lastMeaningfulAt: '2024-05-20T01:00:00Z' };
      const fresh: Development = { id: 'f', title: 'Fresh story', occurredAt: '2024-05-20T00:00:00Z', lastMeaningfulAt: '2024-05-20T00:00:00Z' };
      const byUpdate = deferred<{ items: Development[]; total: number }>();
      vi.mocked(fetchDevelopments).mockImplementation(async (_id, query) =>
        query?.sort === 'updated' ? byUpdate.promise : { items: [fresh, revised], total: 2 },
      );
      renderPage('/app/monitors?monitor=newer');
      const column = await screen.findByRole('region', { name: 'Developments' });
      const shown = () => ({
        days: within(column).getAllByRole('heading', { level: 4 }).map((day) => day.textContent),
        titles: [...column.querySelectorAll('[data-development-id] button > span:first-child')].map((title) => title.firstChild?.textContent),
        badges: within(column).queryAllByText(/^(Updated|Story started) /).map((badge) => badge.textContent),
      });
      await waitFor(() => expect(column.querySelectorAll('[data-development-id]')).toHaveLength(2));
      const byTime = { days: ['Today', 'Yesterday'], titles: ['Fresh story', 'Revised story'], badges: ['Updated Today'] };
      expect(shown()).toEqual(byTime);

      await act(async () => within(column).getByRole('button', { name: 'Latest' }).click());
      // The toggle answers at once; the list keeps the order it came in until the new one arrives.
      expect(within(column).getByRole('button', { name: 'Latest' })).toHaveAttribute('aria-pressed', 'true');
      expect(shown()).toEqual(byTime);

      await act(async () => byUpdate.resolve({ items: [revised, fresh], total: 2 }));
      expect(shown()).toEqual({ days: ['Today'], titles: ['Revised story', 'Fresh story'], badges: ['Story started Yesterday'] });
    } finally {
      vi.useRealTimers();
    }
  });
});
