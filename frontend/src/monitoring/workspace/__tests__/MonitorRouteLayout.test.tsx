// The workspace layout as its pages and the user meet it: loading, refreshing, choosing and
// stepping through monitors.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useLayoutEffect } from 'react';
import { MemoryRouter, Route, Routes, useLocation, useNavigationType } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { changeLocale } from '../../../foundation/i18n/i18n';
import { runCommand } from '../../../foundation/palette/commandRegistry';
import { useWorkspaceShortcuts } from '../../../foundation/palette/useWorkspaceShortcuts';
import { formatRelativeTime } from '../../../foundation/time/formatTime';
import { pushLayer } from '../../../foundation/ui/overlayStack';
import type { Monitor } from '../../api/monitorRecords';
import { fetchMonitors } from '../../api/monitorsApi';
import { MonitorRouteLayout } from '../MonitorRouteLayout';
import { MONITOR_LIST_REFRESH_MS } from '../useMonitorList';
import { useWorkspaceOutlet } from '../workspaceOutlet';
import { deferred } from '../../../foundation/__tests__/deferred';

vi.mock('../../api/monitorsApi', () => ({ fetchMonitors: vi.fn(), createMonitor: vi.fn(), fetchCreateStatus: vi.fn() }));
vi.mock('../../../foundation/time/formatTime', async (original) => {
  const actual = await original<typeof import('../../../foundation/time/formatTime')>();
  return { ...actual, formatRelativeTime: vi.fn(actual.formatRelativeTime) };
});

const fetched = vi.mocked(fetchMonitors);
const rowDrawings = vi.mocked(formatRelativeTime);

const monitor = (id: string, fields: Partial<Monitor> = {}): Monitor => ({
  id,
  title: `Topic ${id}`,
  createdAt: '2026-01-01T00:00:00Z',
  ...fields,
});
const THREE = [monitor('a'), monitor('b'), monitor('c')];

function RowsPage() {
  const { rows, listError } = useWorkspaceOutlet();
  return (
    <div>
      <p data-testid="rows">{rows?.map((row) => row.id).join(',') ?? 'none'}</p>
      <p data-testid="error">{listError ?? ''}</p>
      <input aria-label="notes" />
    </div>
  );
}

const visits: Array<{ path: string; type: string }> = [];

function Probe({ shortcuts }: { shortcuts: boolean }) {
  const location = useLocation();
  const type = useNavigationType();
  useWorkspaceShortcuts(shortcuts);
  // Recorded as the location is committed, so a page found on screen is already a visit.
  useLayoutEffect(() => {
    visits.push({ path: location.pathname + location.search, type });
  }, [location, type]);
  return null;
}

async function renderAt(path: string, { shortcuts = false } = {}) {
  render(
    <MemoryRouter initialEntries={[path]}>
      <Routes>
        <Route element={<MonitorRouteLayout />}>
          <Route path="/app/monitors" element={<RowsPage />} />
          <Route path="/app/monitors/:id/decisions" element={<RowsPage />} />
        </Route>
      </Routes>
      <Probe shortcuts={shortcuts} />
    </MemoryRouter>,
  );
  await act(async () => {});
}

/** Lets the frame after a choice be drawn; the route follows then. */
const nextFrame = () => act(() => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));

const list = () => screen.getByRole('listbox', { name: 'Topics' });
const rowTitles = () => within(list()).getAllByRole('option').map((row) => within(row).getByText(/^Topic /).textContent);
const lastVisit = () => visits[visits.length - 1];

beforeEach(() => {
  visits.length = 0;
  fetched.mockReset();
  rowDrawings.mockClear();
});

afterEach(async () => {
  cleanup();
  vi.useRealTimers();
  await changeLocale('en');
});

describe('loading', () => {
  it('hands every row to the page but lists only monitors whose creation did not fail', async () => {
    fetched.mockResolvedValue([monitor('a'), monitor('x', { createStatus: 'failed' }), monitor('b', { createStatus: 'processing' })]);
    await renderAt('/app/monitors');
    expect(fetched).toHaveBeenCalledWith('recentHours=168');
    expect(screen.getByTestId('rows')).toHaveTextContent('a,x,b');
    expect(rowTitles()).toEqual(['Topic a', 'Topic b']);
    expect(within(list()).getAllByRole('option')[1]).toHaveTextContent('Backfilling historical baseline…');
  });

  it.each([
    ['last activity', { metrics: { lastActivityAt: '2026-03-10T10:00:00Z' }, updatedAt: '2026-03-10T11:30:00Z' }, '2 h ago'],
    ['creation, not the last change, without activity', { metrics: {}, updatedAt: '2026-03-10T11:30:00Z' }, '2026-03-01'],
  ])('a row dates its monitor by %s', async (_case, fields, shown) => {
    vi.useFakeTimers({ toFake: ['Date'], now: new Date('2026-03-10T12:00:00Z') });
    fetched.mockResolvedValue([monitor('a', { createdAt: '2026-03-01T12:00:00Z', ...fields })]);
    await renderAt('/app/monitors');
    expect(within(list()).getByRole('option')).toHaveTextContent(shown);
  });

  it('passes a failed first load to the page and clears it on a later success', async () => {
    vi.useFakeTimers();
    fetched.mockRejectedValueOnce(new Error('Service unavailable')).mockResolvedValue(THREE);
    await renderAt('/app/monitors');
    expect(screen.getByTestId('error')).toHaveTextContent('Service unavailable');
    expect(screen.getByText('No monitors yet')).toBeInTheDocument();
    await act(() => vi.advanceTimersByTimeAsync(MONITOR_LIST_REFRESH_MS));
    expect(screen.getByTestId('error')).toHaveTextContent('');
    expect(rowTitles()).toHaveLength(3);
  });

  it('draws no row again when the minute refresh brings the same list', async () => {
    vi.useFakeTimers();
    fetched.mockImplementation(async () => structuredClone(THREE));
    await renderAt('/app/monitors?monitor=b');
    const drawn = rowDrawings.mock.calls.length;
    expect(drawn).toBeGreaterThanOrEqual(3);
    await act(() => vi.advanceTimersByTimeAsync(MONITOR_LIST_REFRESH_MS));
    expect(fetched).toHaveBeenCalledTimes(2);
    expect(rowDrawings.mock.calls.length).toBe(drawn);
  });

  it('lets the newest load win when the language changes while a load is out', async () => {
    const first = deferred<Monitor[]>();
    fetched.mockReturnValueOnce(first.promise).mockResolvedValueOnce([monitor('fresh')]);
    await renderAt('/app/monitors');
    await act(async () => {
      await changeLocale('ja');
    });
    expect(fetched).toHaveBeenCalledTimes(2);
    await act(async () => first.resolve([monitor('stale')]));
    expect(screen.getByTestId('rows')).toHaveTextContent('fresh');
  });

  it('starts no minute refresh while the previous load is still out', async () => {
    vi.useFakeTimers();
    fetched.mockReturnValue(new Promise(() => {}));
    await renderAt('/app/monitors');
    await act(() => vi.advanceTimersByTimeAsync(MONITOR_LIST_REFRESH_MS * 3));
    expect(fetched).toHaveBeenCalledTimes(1);
  });
});

describe('choosing a monitor', () => {
  it('on a monitor page opens the other monitor overview as a new history entry', async () => {
    fetched.mockResolvedValue(THREE);
    await renderAt('/app/monitors/abc/decisions');
    fireEvent.click(screen.getByRole('option', { name: /Topic b/ }));
    await nextFrame();
    expect(lastVisit()).toEqual({ path: '/app/monitors?monitor=b', type: 'PUSH' });
  });

  it('on the overview replaces only the monitor parameter', async () => {
    fetched.mockResolvedValue(THREE);
    await renderAt('/app/monitors?range=7d&monitor=a');
    expect(screen.getByRole('option', { name: /Topic a/ })).toHaveAttribute('aria-current', 'true');
    fireEvent.click(screen.getByRole('option', { name: /Topic c/ }));
    await nextFrame();
    expect(lastVisit()).toEqual({ path: '/app/monitors?range=7d&monitor=c', type: 'REPLACE' });
  });
});

describe('stepping', () => {
  it.each([
    ['monitor.next', 'b'],
    ['monitor.prev', 'c'],
  ])('%s from a monitor that is not listed selects %s', async (command, expected) => {
    fetched.mockResolvedValue(THREE);
    await renderAt('/app/monitors?monitor=gone');
    act(() => {
      runCommand(command);
    });
    await nextFrame();
    expect(lastVisit().path).toBe(`/app/monitors?monitor=${expected}`);
  });

  it('ignores a chord typed inside a text field', async () => {
    fetched.mockResolvedValue(THREE);
    await renderAt('/app/monitors?monitor=a', { shortcuts: true });
    const before = visits.length;
    fireEvent.keyDown(screen.getByRole('textbox', { name: 'notes' }), { key: 'ArrowDown', ctrlKey: true });
    await nextFrame();
    expect(visits).toHaveLength(before);
    expect(screen.getByRole('option', { name: /Topic a/ })).toHaveAttribute('aria-current', 'true');
  });

  it.each([
    [{ altKey: true }, 'ArrowDown', 'b'],
    [{ ctrlKey: true }, 'ArrowDown', 'b'],
    [{ metaKey: true }, 'ArrowUp', 'c'],
  ])('%o with %s steps once to %s without scrolling the page', async (modifier, key, expected) => {
    fetched.mockResolvedValue(THREE);
    await renderAt('/app/monitors?monitor=a', { shortcuts: true });
    const before = visits.length;
    const press = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...modifier });
    act(() => {
      document.body.dispatchEvent(press);
    });
    expect(press.defaultPrevented).toBe(true);
    await nextFrame();
    expect(visits.slice(before).map((visit) => visit.path)).toEqual([`/app/monitors?monitor=${expected}`]);
  });

  it.each([
    ['an overlay holding the focus', () => pushLayer({ escape: { current: null }, panel: document.createElement('section') })],
    ['an open list', () => pushLayer({ escape: { current: null }, panel: null })],
  ])('leaves the keys to %s while it is open, and steps once it has closed', async (_name, open) => {
    fetched.mockResolvedValue(THREE);
    await renderAt('/app/monitors?monitor=a', { shortcuts: true });
    const before = visits.length;
    const press = () => new KeyboardEvent('keydown', { key: 'ArrowDown', ctrlKey: true, bubbles: true, cancelable: true });
    const close = open();
    const underOverlay = press();
    act(() => {
      document.body.dispatchEvent(underOverlay);
    });
    await nextFrame();
    expect(underOverlay.defaultPrevented).toBe(false);
    expect(visits).toHaveLength(before);
    expect(screen.getByRole('option', { name: /Topic a/ })).toHaveAttribute('aria-current', 'true');

    close();
    act(() => {
      document.body.dispatchEvent(press());
    });
    await nextFrame();
    expect(visits.slice(before).map((visit) => visit.path)).toEqual(['/app/monitors?monitor=b']);
  });

  it('does nothing with no monitors', async () => {
    fetched.mockResolvedValue([]);
    await renderAt('/app/monitors');
    const before = visits.length;
    act(() => {
      runCommand('monitor.next');
    });
    await nextFrame();
    expect(visits).toHaveLength(before);
  });

  it('marks the new row before the route changes, brings it into view and then follows with the route', async () => {
    fetched.mockResolvedValue(THREE);
    await renderAt('/app/monitors/a/decisions', { shortcuts: true });
    // The test window has no layout, and no scrolling of its own.
    const revealed = vi.fn<(options?: ScrollIntoViewOptions) => void>();
    HTMLElement.prototype.scrollIntoView = revealed;
    try {
      const before = visits.length;
      const current = () => within(list()).getAllByRole('option').filter((row) => row.getAttribute('aria-current') === 'true');
      const press = () => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowDown', altKey: true, bubbles: true, cancelable: true }));

      // Two presses within one frame: each marks its row at once and brings it into view.
      act(press);
      expect(current().map((row) => row.textContent)).toEqual([expect.stringContaining('Topic b')]);
      act(press);
      expect(current().map((row) => row.textContent)).toEqual([expect.stringContaining('Topic c')]);
      expect(visits).toHaveLength(before);
      expect(revealed.mock.contexts.map((row) => (row as HTMLElement).textContent)).toEqual([
        expect.stringContaining('Topic b'),
        expect.stringContaining('Topic c'),
      ]);
      expect(revealed.mock.calls).toEqual([[{ block: 'nearest' }], [{ block: 'nearest' }]]);

      // After the frame the route follows, to the overview of the last row chosen.
      await nextFrame();
      expect(lastVisit()).toEqual({ path: '/app/monitors?monitor=c', type: 'PUSH' });
      expect(current().map((row) => row.textContent)).toEqual([expect.stringContaining('Topic c')]);
    } finally {
      delete (HTMLElement.prototype as Partial<HTMLElement>).scrollIntoView;
    }
  });
});
