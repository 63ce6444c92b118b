// Sharing from the overview while its intelligence is still loading: the skeleton's share button
// stays the same element when the user switches monitors in the list, and what it shares is
// always the monitor now shown, never the one it was opened on before. The panel and its button
// also stay when the monitor's creation completes and when its intelligence arrives, so a preview
// opened meanwhile stays open and a pick still out completes.
import { act, cleanup, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, Route, Routes } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred, type Deferred } from '../../../foundation/__tests__/deferred';
import { installViewport, removeViewport } from '../../../foundation/frame/__tests__/fakeViewport';
import { renderWithTexts } from '../../../foundation/ui/__tests__/renderWithTexts';
import { useToastStore } from '../../../foundation/ui/toastStore';
import { useWorkspaceLayoutStore } from '../../../foundation/workspace/useWorkspaceLayoutStore';
import { WEEKLY_BRIEF_QUERY } from '../../api/monitorQueries';
import type { CreateStatus, Monitor, MonitorIntelligence } from '../../api/monitorRecords';
import { fetchCreateStatus, fetchDevelopments, fetchGateDecisionCount, fetchMonitorIntelligence, fetchMonitors } from '../../api/monitorsApi';
import { MonitorRouteLayout } from '../../workspace/MonitorRouteLayout';
import { MonitorsPage } from '../MonitorsPage';

vi.mock('../../api/monitorsApi', () => ({
  fetchCreateStatus: vi.fn(),
  fetchDevelopments: vi.fn(),
  fetchGateDecisionCount: vi.fn(),
  fetchMonitorIntelligence: vi.fn(),
  fetchMonitors: vi.fn(),
}));

/** The sparsest monitors: only what a monitor always carries. */
const MONITORS: Monitor[] = [
  { id: 'a', title: 'Grid storage', createdAt: '2026-01-02T00:00:00Z' },
  { id: 'b', title: 'Port congestion', createdAt: '2026-01-01T00:00:00Z' },
];

/** The share menu's brief of each monitor, answered when the test says so. */
let briefs: Record<string, Deferred<MonitorIntelligence>>;
/** The overview's own intelligence of each monitor; unanswered unless a test answers it. */
let overviews: Record<string, Deferred<MonitorIntelligence>>;
/** The creation status of a monitor being created. */
let creation: Deferred<CreateStatus>;

beforeEach(() => {
  installViewport(1280);
  useWorkspaceLayoutStore.setState({ lastMonitorId: null });
  useToastStore.setState({ visible: false, message: '' });
  briefs = { a: deferred(), b: deferred() };
  overviews = { a: deferred(), b: deferred() };
  creation = deferred();
  vi.mocked(fetchMonitors).mockResolvedValue(MONITORS);
  // The overview's own intelligence arrives only when a test answers it: until then both
  // overviews stay on their skeleton.
  vi.mocked(fetchMonitorIntelligence).mockImplementation((id, query) =>
    query === WEEKLY_BRIEF_QUERY ? briefs[id].promise : overviews[id].promise,
  );
  vi.mocked(fetchDevelopments).mockResolvedValue({ items: [], total: 0 });
  vi.mocked(fetchGateDecisionCount).mockResolvedValue(null);
});

afterEach(() => {
  cleanup();
  removeViewport();
  vi.clearAllMocks();
});

function renderOverview(monitor: string) {
  renderWithTexts(
    <MemoryRouter initialEntries={[`/app/monitors?monitor=${monitor}`]}>
      <Routes>
        <Route element={<MonitorRouteLayout />}>
          <Route path="/app/monitors" element={<MonitorsPage />} />
        </Route>
      </Routes>
    </MemoryRouter>,
  );
}

/** How the overview's body changes under the open share button. */
const BODY_CHANGES: Array<[string, () => void, () => Promise<void>]> = [
  [
    'its intelligence arrives',
    () => undefined,
    async () => {
      await act(async () => overviews.a.resolve({ monitorId: 'a', weeklyBrief: ['Overview brief.'] }));
      await screen.findByRole('navigation', { name: 'Monitor intel links' });
    },
  ],
  [
    'its creation completes',
    () => {
      vi.mocked(fetchMonitors).mockResolvedValue([{ ...MONITORS[0], createStatus: 'processing', createStep: 'sources' }, MONITORS[1]]);
      vi.mocked(fetchCreateStatus).mockReturnValue(creation.promise);
    },
    async () => {
      await screen.findByText(/sources/i);
      vi.mocked(fetchMonitors).mockResolvedValue(MONITORS);
      await act(async () => creation.resolve({ createStatus: 'ready', createStep: 'done' }));
      await act(async () => overviews.a.resolve({ monitorId: 'a', weeklyBrief: ['Overview brief.'] }));
      await screen.findByRole('navigation', { name: 'Monitor intel links' });
    },
  ],
];

describe.each(BODY_CHANGES)('when %s', (_name, arrange, change) => {
  beforeEach(arrange);

  it('a preview opened before stays open, on the same button', async () => {
    const user = userEvent.setup();
    renderOverview('a');
    const button = await screen.findByRole('button', { name: 'Share' });
    await user.click(button);
    await act(async () => briefs.a.resolve({ monitorId: 'a', weeklyBrief: ['The brief of Grid storage.'] }));
    await user.click(screen.getByRole('menuitem', { name: 'Weekly brief' }));
    const preview = await screen.findByRole('dialog', { name: 'Share preview' });

    await change();
    expect(screen.getByRole('dialog', { name: 'Share preview' })).toBe(preview);
    expect(preview).toHaveTextContent('The brief of Grid storage.');
    expect(screen.getByRole('button', { name: 'Share' })).toBe(button);
  });

  it('a pick still out completes once its answer arrives', async () => {
    const user = userEvent.setup();
    renderOverview('a');
    await user.click(await screen.findByRole('button', { name: 'Share' }));
    await user.click(screen.getByRole('menuitem', { name: 'Weekly brief' }));

    await change();
    expect(screen.queryByRole('dialog', { name: 'Share preview' })).toBeNull();
    await act(async () => briefs.a.resolve({ monitorId: 'a', weeklyBrief: ['The brief of Grid storage.'] }));
    expect(await screen.findByRole('dialog', { name: 'Share preview' })).toHaveTextContent('The brief of Grid storage.');
    expect(useToastStore.getState().visible).toBe(false);
  });
});

it('shares the brief of the monitor switched to, never the one the menu was opened on before', async () => {
  const user = userEvent.setup();
  renderOverview('a');
  await screen.findByRole('heading', { name: 'Grid storage' });
  const button = screen.getByRole('button', { name: 'Share' });

  // On A: the menu loads A's brief, then closes.
  await user.click(button);
  await act(async () => briefs.a.resolve({ monitorId: 'a', weeklyBrief: ['The brief of Grid storage.'] }));
  await user.keyboard('{Escape}');

  await user.click(within(screen.getByRole('listbox', { name: 'Topics' })).getByRole('option', { name: /Port congestion/ }));
  await screen.findByRole('heading', { name: 'Port congestion' });
  // The skeleton and its share button stayed the same elements.
  expect(screen.getByRole('button', { name: 'Share' })).toBe(button);

  // On B, before B's brief arrives: the pick waits for it.
  await user.click(button);
  await user.click(screen.getByRole('menuitem', { name: 'Weekly brief' }));
  expect(screen.queryByRole('dialog', { name: 'Share preview' })).toBeNull();
  expect(screen.queryByText('The brief of Grid storage.')).toBeNull();

  await act(async () => briefs.b.resolve({ monitorId: 'b', weeklyBrief: ['The brief of Port congestion.'] }));
  const preview = await screen.findByRole('dialog', { name: 'Share preview' });
  expect(preview).toHaveTextContent('The brief of Port congestion.');
  expect(preview).toHaveTextContent('Port congestion');
  expect(preview).not.toHaveTextContent('Grid storage');
  expect(useToastStore.getState().visible).toBe(false);
});
