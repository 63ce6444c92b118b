// The decisions tab inside its layout, as a user opens it from an alert and filters it.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useEffect } from 'react';
import { MemoryRouter, Route, Routes, useLocation, useNavigationType } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../../../foundation/__tests__/deferred';
import { translate } from '../../../foundation/i18n/i18n';
import { expectBusy } from '../../../foundation/ui/__tests__/expectBusy';
import type { GateDecision } from '../../api/monitorRecords';
import { fetchAlert, fetchGateDecision, fetchGateDecisions, fetchMonitor } from '../../api/monitorsApi';
import { GateDecisionsTab } from '../GateDecisionsTab';
import { MonitorIntelLayout } from '../MonitorIntelLayout';
import { useMonitorIntel } from '../monitorIntelContext';

vi.mock('../../api/monitorsApi', () => ({
  fetchMonitor: vi.fn(),
  fetchGateDecisions: vi.fn(),
  fetchAlert: vi.fn(),
  fetchGateDecision: vi.fn(),
}));

const decisions = vi.mocked(fetchGateDecisions);
const alerts = vi.mocked(fetchAlert);
const oneDecision = vi.mocked(fetchGateDecision);

const decision = (n: number, fields: Partial<GateDecision> = {}): GateDecision => ({
  id: `d${n}`,
  alertId: `a${n}`,
  itemTitle: `Item ${n}`,
  finalAction: 'wake',
  createdAt: new Date(Date.UTC(2026, 0, 1, 12, 0, 0) - n * 60_000).toISOString(),
  ...fields,
});
const PAGE_ONE = Array.from({ length: 30 }, (_, i) => decision(i + 1));

const visits: Array<{ path: string; type: string }> = [];
function Probe() {
  const location = useLocation();
  const type = useNavigationType();
  useEffect(() => {
    visits.push({ path: location.pathname + location.search, type });
  }, [location, type]);
  return null;
}

function renderAt(path: string) {
  return render(
    <MemoryRouter initialEntries={[path]}>
      <Routes>
        <Route path="/app/monitors/:id" element={<MonitorIntelLayout />}>
          <Route path="decisions" element={<GateDecisionsTab />} />
          <Route path="developments" element={<p>developments</p>} />
        </Route>
      </Routes>
      <Probe />
    </MemoryRouter>,
  );
}

const lastPath = () => visits[visits.length - 1].path;
const filterSelect = () => screen.queryByRole('button', { name: new RegExp(`^${translate('monitors.gateDecisions.filterLabel')} `) });

beforeEach(() => {
  visits.length = 0;
  vi.mocked(fetchMonitor).mockResolvedValue({ id: 'm1', title: 'Solid-state batteries', sourceIds: ['s1', 's2'] } as never);
  decisions.mockResolvedValue({ items: PAGE_ONE, total: 40 });
});

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('GateDecisionsTab', () => {
  it('puts a linked decision that is not on page 1 first, opened and highlighted, and holds the filter at wake', async () => {
    alerts.mockResolvedValue({ decisionId: ' d77 ' });
    oneDecision.mockResolvedValue(decision(77, { stages: [{ stage: 'semantic', action: 'pass', score: 0.5, band: 'mid' }] }));
    renderAt('/app/monitors/m1/decisions?alertId=a77');

    // The list reads newest first, so the linked (older) decision takes its place by time.
    const linked = await screen.findByText('Item 77');
    const row = linked.closest('li')!;
    expect(screen.getAllByTestId('gate-decision')).toHaveLength(31);
    expect(row).toHaveAttribute('data-highlighted', 'true');
    expect(await within(row).findByText('Relevance · pass · 0.500 · mid')).toBeInTheDocument();
    expect(screen.getAllByTestId('gate-decision').filter((r) => r.hasAttribute('data-highlighted'))).toEqual([row]);
    expect(oneDecision).toHaveBeenCalledWith('m1', 'd77');
    expect(lastPath()).toBe('/app/monitors/m1/decisions?alertId=a77&filter=wake');
    expect(visits[visits.length - 1].type).toBe('REPLACE');
    await waitFor(() => expect(decisions).toHaveBeenLastCalledWith('m1', expect.objectContaining({ action: 'wake', page: 1 })));
    expect(screen.getByText(translate('common.pageOf', { page: 1, total: 2 }))).toBeInTheDocument();
  });

  it.each([
    ['the alert lookup fails', () => alerts.mockRejectedValue(new Error('gone'))],
    ['the alert has no decision', () => alerts.mockResolvedValue({ decisionId: '  ' })],
  ])('shows the plain page when %s', async (_, arrange) => {
    arrange();
    renderAt('/app/monitors/m1/decisions?alertId=a77&filter=wake');
    await waitFor(() => expect(screen.getAllByTestId('gate-decision')).toHaveLength(30));
    expect(screen.queryByText(/gone/)).toBeNull();
    expect(screen.getAllByTestId('gate-decision').filter((row) => row.hasAttribute('data-highlighted'))).toEqual([]);
    expect(oneDecision).not.toHaveBeenCalled();
  });

  it('does not fetch the linked decision again when page 1 holds it', async () => {
    renderAt('/app/monitors/m1/decisions?alertId=a3&filter=wake');
    await waitFor(() => expect(screen.getAllByTestId('gate-decision')[2]).toHaveAttribute('data-highlighted', 'true'));
    expect(alerts).not.toHaveBeenCalled();
  });

  it('filters through the address, replacing the entry, and withdraws the select when the tab is left', async () => {
    decisions.mockResolvedValue({ items: [], total: 0 });
    renderAt('/app/monitors/m1/decisions');
    expect(await screen.findByText(translate('monitors.gateDecisions.empty'))).toBeInTheDocument();

    fireEvent.click(filterSelect()!);
    fireEvent.click(await screen.findByRole('option', { name: translate('monitors.gateDecisions.filterDrop') }));
    expect(lastPath()).toBe('/app/monitors/m1/decisions?filter=drop');
    expect(visits[visits.length - 1].type).toBe('REPLACE');
    expect(filterSelect()).toHaveTextContent(translate('monitors.gateDecisions.filterDrop'));
    const dropped = translate('monitors.gateDecisions.emptyFiltered', { action: translate('monitors.gateDecisions.action.drop') });
    expect(await screen.findByText(dropped)).toBeInTheDocument();
    await waitFor(() =>
      expect(decisions).toHaveBeenLastCalledWith('m1', expect.objectContaining({ action: 'drop', pageSize: 30, recentHours: 2160 })),
    );
    expect(screen.queryByRole('button', { name: translate('common.nextPage') })).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: translate('monitors.developments.tab') }));
    expect(lastPath()).toBe('/app/monitors/m1/developments');
    expect(filterSelect()).toBeNull();
  });

  it('reads the reason of the last stage, hiding it when it repeats the title', async () => {
    decisions.mockResolvedValue({
      total: 2,
      items: [
        decision(1, { finalAction: 'drop', stages: [{ stage: 'rule', reasonCode: 'content_role_repost' }] }),
        decision(2, { itemTitle: 'same words', summaryReason: 'brand_new', stages: [{ stage: 'llm', reasonText: 'same words' }] }),
      ],
    });
    renderAt('/app/monitors/m1/decisions');
    expect(await screen.findByText('Content role “repost” — dropped')).toBeInTheDocument();
    expect(screen.getAllByText('same words')).toHaveLength(1);
  });
});

describe('the pager', () => {
  const PAGE_TWO = Array.from({ length: 10 }, (_, i) => decision(i + 31, { stages: [{ stage: 'rule', action: 'pass' }] }));
  const pagerButton = (key: string) => screen.getByRole('button', { name: translate(key) });
  const list = () => document.getElementById('monitor-feed-scroll')!;

  it('takes the keyboard from Next and Previous to the new page\'s list', async () => {
    const user = userEvent.setup();
    decisions.mockImplementation(async (_id, query) => ({ items: query?.page === 2 ? PAGE_TWO : PAGE_ONE, total: 40 }));
    renderAt('/app/monitors/m1/decisions');
    await screen.findByText('Item 1');

    pagerButton('common.nextPage').focus();
    await user.keyboard('{Enter}');
    expect(await screen.findByText('Item 31')).toBeInTheDocument();
    expect(list()).toHaveFocus();
    // Tab goes on into the new page, to its first row's control.
    await user.tab();
    expect(within(screen.getByText('Item 31').closest('li')!).getByRole('button', { name: translate('monitors.gateDecisions.expandDetails') })).toHaveFocus();

    pagerButton('common.prevPage').focus();
    await user.keyboard('{Enter}');
    expect(await screen.findByText('Item 1')).toBeInTheDocument();
    expect(list()).toHaveFocus();
  });

  it('shows Next busy while its page loads and Previous disabled, then both free', async () => {
    const user = userEvent.setup();
    const pageTwo = deferred<{ items: GateDecision[]; total: number }>();
    decisions.mockImplementation((_id, query) => (query?.page === 2 ? pageTwo.promise : Promise.resolve({ items: PAGE_ONE, total: 40 })));
    renderAt('/app/monitors/m1/decisions');
    await screen.findByText('Item 1');
    await user.click(pagerButton('common.nextPage'));
    await waitFor(() => expect(decisions).toHaveBeenLastCalledWith('m1', expect.objectContaining({ page: 2 })));
    expectBusy(pagerButton('common.nextPage'));
    expect(pagerButton('common.prevPage')).toBeDisabled();

    await act(async () => pageTwo.resolve({ items: PAGE_TWO, total: 40 }));
    expect(await screen.findByText('Item 31')).toBeInTheDocument();
    expect(pagerButton('common.nextPage')).not.toHaveAttribute('aria-busy');
    expect(pagerButton('common.prevPage')).toBeEnabled();
  });

  it('leaves the focus where it is when the page changes for another reason', async () => {
    const user = userEvent.setup();
    renderAt('/app/monitors/m1/decisions');
    await screen.findByText('Item 1');
    pagerButton('common.nextPage').focus();
    await user.keyboard('{Enter}');
    await waitFor(() => expect(decisions).toHaveBeenLastCalledWith('m1', expect.objectContaining({ page: 2 })));

    // A new filter returns to page 1; the focus stays on the filter.
    await user.click(filterSelect()!);
    await user.click(await screen.findByRole('option', { name: translate('monitors.gateDecisions.filterDrop') }));
    await waitFor(() => expect(decisions).toHaveBeenLastCalledWith('m1', expect.objectContaining({ action: 'drop', page: 1 })));
    expect(filterSelect()).toHaveFocus();
  });
});

describe('MonitorIntelLayout', () => {
  it('refuses to hand its context out to a view outside it', () => {
    function Outside() {
      useMonitorIntel();
      return null;
    }
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(() => render(<Outside />)).toThrow('useMonitorIntel must be used within MonitorIntelLayout');
  });

  const headerShare = () => within(screen.getByRole('heading', { level: 1 }).parentElement!).queryByRole('button', { name: 'Share' });

  it('shows the failure above the panel and, in place of the tab, that the load failed', async () => {
    vi.mocked(fetchMonitor).mockRejectedValue(new Error('Monitor not found'));
    renderAt('/app/monitors/m1/decisions');
    expect(await screen.findByText('Monitor not found')).toBeInTheDocument();
    expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent('—');
    expect(headerShare()).not.toBeNull();
    expect(screen.getByText(translate('common.loadFailed'))).toBeInTheDocument();
    expect(screen.queryByText(translate('common.loading'))).toBeNull();
    await act(() => new Promise((resolve) => setTimeout(resolve, 200)));
    expect(decisions).not.toHaveBeenCalled();
  });

  it('offers sharing while the monitor loads, and heads a monitor without a title with a dash', async () => {
    let answer: (monitor: never) => void = () => undefined;
    vi.mocked(fetchMonitor).mockReturnValue(new Promise((resolve) => (answer = resolve)));
    renderAt('/app/monitors/m1/decisions');
    expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent(translate('common.loading'));
    expect(headerShare()).not.toBeNull();
    await act(async () => answer({ id: 'm1', title: '  ' } as never));
    expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent('—');
    expect(headerShare()).not.toBeNull();
  });
});
