// The overview's 24-hour gate count as the service's answers reach it through the real client:
// the count is the total of a page of one decision, and a page without a total shows none.
import { act, cleanup, screen, waitFor } from '@testing-library/react';
import { MemoryRouter, Outlet, Route, Routes } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { answerEveryCall } from '../../../foundation/api/__tests__/wrongShapes';
import { renderWithTexts } from '../../../foundation/ui/__tests__/renderWithTexts';
import type { Monitor } from '../../api/monitorRecords';
import type { WorkspaceOutletContext } from '../../workspace/workspaceOutlet';
import { MonitorsPage } from '../MonitorsPage';

const answer = answerEveryCall();

/** The sparsest monitor: only what a monitor always carries. */
const MONITOR: Monitor = { id: 'm1', title: 'Grid storage', createdAt: '2026-01-01T00:00:00Z' };
const GATE_PAGE = '/monitors/m1/gate-decisions?page=1&pageSize=1&recentHours=24';

function renderOverview() {
  const context: WorkspaceOutletContext = { rows: [MONITOR], setRows: vi.fn(), listLoading: false, listError: null };
  renderWithTexts(
    <MemoryRouter initialEntries={['/app/monitors?monitor=m1']}>
      <Routes>
        <Route element={<Outlet context={context} />}>
          <Route path="/app/monitors" element={<MonitorsPage />} />
        </Route>
      </Routes>
    </MemoryRouter>,
  );
}

afterEach(cleanup);

describe('the gate count', () => {
  it.each<[string, string, unknown]>([
    ['a page without a total, however many items it holds', 'Gate', { items: [{ id: 'g1' }] }],
    ['an empty answer', 'Gate', {}],
    ['a total of 0', 'Gate', { items: [], total: 0 }],
    ['a total that is no number', 'Gate', { items: [{ id: 'g1' }], total: '7' }],
    ['a total of 7 on a page of one', 'Gate· 7/24h', { items: [{ id: 'g1' }], total: 7 }],
  ])('after %s, the gate link reads %j', async (_name, link, page) => {
    answer.of = (call) => {
      if (call.startsWith('GET /monitors/m1/intelligence')) return { monitorId: 'm1' };
      if (call.startsWith('GET /monitors/m1/developments')) return {};
      if (call === `GET ${GATE_PAGE}`) return page;
      throw new Error(`unexpected call ${call}`);
    };
    renderOverview();
    await screen.findByRole('navigation', { name: 'Monitor intel links' });
    await waitFor(() => expect(answer.urls).toContain(GATE_PAGE));
    // The answer travels through the client's own promise steps before it lands.
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(screen.getByRole('link', { name: /^Gate/ })).toHaveTextContent(new RegExp(`^${link}$`));
  });
});
