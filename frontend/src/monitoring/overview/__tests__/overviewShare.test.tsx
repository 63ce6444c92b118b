// Sharing from the overview while its intelligence is still loading: the skeleton's share button
// stays the same element when the user switches monitors in the list, and what it shares is
// always the monitor now shown, never the one it was opened on before.
import { act, cleanup, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, Route, Routes } from 'react-router';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { deferred, type Deferred } from '../../../foundation/__tests__/deferred';
import { installViewport, removeViewport } from '../../../foundation/frame/__tests__/fakeViewport';
import { renderWithTexts } from '../../../foundation/ui/__tests__/renderWithTexts';
import { useToastStore } from '../../../foundation/ui/toastStore';
import { useWorkspaceLayoutStore } from '../../../foundation/workspace/useWorkspaceLayoutStore';
import { WEEKLY_BRIEF_QUERY } from '../../api/monitorQueries';
import type { Monitor, MonitorIntelligence } from '../../api/monitorRecords';
import { fetchDevelopments, fetchGateDecisionCount, fetchMonitorIntelligence, fetchMonitors } from '../../api/monitorsApi';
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

beforeEach(() => {
  installViewport(1280);
  useWorkspaceLayoutStore.setState({ lastMonitorId: null });
  useToastStore.setState({ visible: false, message: '' });
  briefs = { a: deferred(), b: deferred() };
  vi.mocked(fetchMonitors).mockResolvedValue(MONITORS);
  // The overview's own intelligence never arrives: both overviews stay on their skeleton.
  vi.mocked(fetchMonitorIntelligence).mockImplementation((id, query) =>
    query === WEEKLY_BRIEF_QUERY ? briefs[id].promise : new Promise(() => undefined),
  );
  vi.mocked(fetchDevelopments).mockResolvedValue({ items: [], total: 0 });
  vi.mocked(fetchGateDecisionCount).mockResolvedValue(null);
});

afterEach(() => {
  cleanup();
  removeViewport();
  vi.clearAllMocks();
});

it('shares the brief of the monitor switched to, never the one the menu was opened on before', async () => {
  const user = userEvent.setup();
  renderWithTexts(
    <MemoryRouter initialEntries={['/app/monitors?monitor=a']}>
      <Routes>
        <Route element={<MonitorRouteLayout />}>
          <Route path="/app/monitors" element={<MonitorsPage />} />
        </Route>
      </Routes>
    </MemoryRouter>,
  );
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
