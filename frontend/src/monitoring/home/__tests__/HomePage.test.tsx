// The home board as a user meets it: what it loads, how each failure shows, the rotating tape,
// the clock and the columns beside the feed.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installViewport } from '../../../foundation/frame/__tests__/fakeViewport';
import { changeLocale, translate } from '../../../foundation/i18n/i18n';
import { normalizeSessionUser } from '../../../foundation/session/authSession';
import { useSessionStore } from '../../../foundation/session/useSessionStore';
import type { Development, GateTapeItem, Monitor } from '../../api/monitorRecords';
import { fetchGateTape, fetchHomeFeed, fetchMetricsSummary, fetchMonitors } from '../../api/monitorsApi';
import { useFeedReaderStore } from '../../reader/feedReaderStore';
import { HomePage } from '../HomePage';
import { GATE_TAPE_REFRESH_MS, GATE_TAPE_ROTATE_MS } from '../homeRules';

vi.mock('../../api/monitorsApi', () => ({
  fetchMonitors: vi.fn(),
  fetchMetricsSummary: vi.fn(),
  fetchHomeFeed: vi.fn(),
  fetchGateTape: vi.fn(),
}));

const monitors = vi.mocked(fetchMonitors);
const summary = vi.mocked(fetchMetricsSummary);
const feed = vi.mocked(fetchHomeFeed);
const tape = vi.mocked(fetchGateTape);

const NOW = Date.parse('2026-01-15T04:00:00Z');

const MONITORS: Monitor[] = [
  { id: 'calm', title: 'Calm topic', createdAt: '', metrics: { newLast24h: 1, heatIndex: 3 }, sourceIds: ['a'] },
  { id: 'gone', title: 'Failed topic', createdAt: '', createStatus: 'failed', metrics: { newLast24h: 50, heatIndex: 90 } },
  { id: 'hot', title: 'Hot topic', createdAt: '', metrics: { newLast24h: 9, heatIndex: 4 }, sourceIds: ['a', 'b', 'c'] },
  { id: 'new', title: 'New topic', createdAt: '', createStatus: 'processing' },
];

const FEED: Development[] = [
  {
    id: 'd1',
    title: 'Plant opens',
    timelineAt: '2026-01-15T03:10:00Z',
    monitorId: 'hot',
    monitorTitle: 'Hot topic',
    sourcePreviews: [{ displayName: 'Grid Post' }],
  },
  { id: 'd2', title: 'Deal signed', occurredAt: '2026-01-14T02:05:00Z', monitorId: 'calm', monitorTitle: 'Calm topic' },
  { id: 'd3', title: 'Undated note', monitorId: 'calm', monitorTitle: 'Calm topic' },
];

const tapeEntry = (id: string, fields: Partial<GateTapeItem> = {}): GateTapeItem => ({
  id,
  itemTitle: `Decision ${id}`,
  action: 'wake',
  createdAt: '2026-01-15T03:58:00Z',
  ...fields,
});

function signIn(timeZone = 'Asia/Shanghai') {
  useSessionStore.setState({
    token: 't',
    user: normalizeSessionUser({ id: 'u1', email: 'demo@quorvel.test', username: 'demo', timeZone }),
    impersonation: false,
  });
}

async function renderHome() {
  render(
    <MemoryRouter initialEntries={['/app/home']}>
      <HomePage />
    </MemoryRouter>,
  );
  await act(async () => {});
}

const nowRow = () => screen.getByTestId('gate-tape').querySelector('[data-role="now"]');
const board = () => screen.getAllByRole('region', { name: translate('home.todayBoard') })[0];

beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
  installViewport(1280);
  signIn();
  monitors.mockResolvedValue(MONITORS);
  summary.mockResolvedValue({ gateStats: { total: 12345, drop: 7 } });
  feed.mockResolvedValue({ items: FEED, todayCount: 3 });
  tape.mockResolvedValue({ items: [tapeEntry('a', { feedItemId: 'f-a', monitorId: 'hot' }), tapeEntry('b', { action: 'drop' })] });
  useFeedReaderStore.getState().closeReader();
});

afterEach(async () => {
  cleanup();
  vi.clearAllMocks();
  vi.useRealTimers();
  await changeLocale('en');
});

describe('loading', () => {
  it('asks for the four answers of the last 24 hours and draws the board from them', async () => {
    await renderHome();
    expect(monitors).toHaveBeenCalledWith('?recentHours=24');
    expect(summary).toHaveBeenCalledWith('?recentHours=24');
    expect(feed).toHaveBeenCalledWith({ recentHours: 24 });
    expect(tape).toHaveBeenCalledWith();

    // Three monitors count: the failed one is neither counted nor listed.
    const figures = within(board()).getAllByRole('definition').map((figure) => figure.textContent);
    expect(figures).toEqual(['3', new Intl.NumberFormat().format(12345), '7']);
    expect(screen.queryByText('Failed topic')).toBeNull();
    expect(screen.getByRole('heading', { name: translate('home.todayItems', { count: 3 }) })).toBeInTheDocument();

    const matrix = screen.getByRole('region', { name: translate('home.matrix') });
    expect(within(matrix).getAllByRole('link').map((link) => link.textContent)).toEqual([
      `Hot topic${translate('home.matrixReady')}3 nodes`,
      `Calm topic${translate('home.matrixReady')}1 node`,
      `New topic${translate('home.matrixPending')}0 nodes`,
    ]);
    expect(within(matrix).getAllByRole('link')[0]).toHaveAttribute('href', '/app/monitors?monitor=hot');
  });

  it('groups the feed by day in the user zone, with "--" for an entry without a time', async () => {
    await renderHome();
    const today = screen.getByRole('region', { name: 'Today' });
    expect(within(today).getByRole('link')).toHaveAttribute('href', '/app/monitors?monitor=hot');
    expect(within(today).getByRole('link')).toHaveTextContent('Grid Post');
    expect(today).toHaveTextContent('11:10');
    expect(screen.getByRole('region', { name: 'Yesterday' })).toHaveTextContent('10:05');
    const undated = screen.getByText('Undated note').closest('li');
    expect(undated).toHaveTextContent('--');
    expect(undated).toHaveTextContent('Source unavailable');
  });

  it('shows zeros when the summary fails and "Listening" when the tape fails', async () => {
    summary.mockRejectedValue(new Error('no summary'));
    tape.mockRejectedValue(new Error('no tape'));
    await renderHome();
    expect(within(board()).getAllByRole('definition').map((figure) => figure.textContent)).toEqual(['3', '0', '0']);
    expect(within(board()).getByText(translate('home.gateListening'))).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByText('Plant opens')).toBeInTheDocument();
  });

  it.each([
    ['monitors', monitors, 'Monitors unavailable', 'Monitors unavailable'],
    ['feed', feed, '', translate('common.loadFailed')],
  ] as const)('a failed %s request shows the error over skeletons that are no longer busy', async (_name, call, message, text) => {
    let fail: () => void = () => {};
    (call as typeof monitors).mockImplementationOnce(() => new Promise((_, reject) => (fail = () => reject(new Error(message)))));
    await renderHome();
    expect(screen.getByTestId('home-feed-skeleton')).toHaveAttribute('aria-busy', 'true');
    await act(async () => fail());
    expect(screen.getByRole('alert')).toHaveTextContent(text);
    expect(screen.getByTestId('home-feed-skeleton')).toHaveAttribute('aria-busy', 'false');
    expect(screen.queryByText('Plant opens')).toBeNull();

    // No retry on the page; a change of language loads again and clears the error.
    await act(async () => {
      await changeLocale('ko');
    });
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByText('Plant opens')).toBeInTheDocument();
  });

  it('loads all four again when the language changes, and drops the older answers', async () => {
    let late: (feed: { items: Development[] }) => void = () => {};
    feed.mockImplementationOnce(() => new Promise((resolve) => (late = resolve)));
    await renderHome();
    await act(async () => {
      await changeLocale('ja');
    });
    for (const call of [monitors, summary, feed, tape]) expect(call).toHaveBeenCalledTimes(2);
    await act(async () => late({ items: [{ id: 'old', title: 'Stale entry', timelineAt: '2026-01-15T03:00:00Z' }] }));
    expect(screen.queryByText('Stale entry')).toBeNull();
    expect(screen.getByText('Plant opens')).toBeInTheDocument();
  });

  it('offers the way to the manage page when there are no monitors, and says so when nothing happened', async () => {
    monitors.mockResolvedValue([MONITORS[1]]);
    await renderHome();
    expect(screen.getByText(translate('home.briefNoMonitors'))).toBeInTheDocument();
    expect(screen.getByRole('link', { name: translate('home.goMonitors') })).toHaveAttribute('href', '/app/monitors/manage');
    cleanup();
    monitors.mockResolvedValue(MONITORS);
    feed.mockResolvedValue({});
    await renderHome();
    expect(screen.getByText(translate('home.briefEmpty'))).toBeInTheDocument();
  });
});

describe('gate tape', () => {
  it('refreshes every 20 s, keeping the shown tape when a refresh fails', async () => {
    await renderHome();
    tape.mockRejectedValueOnce(new Error('down'));
    await act(() => vi.advanceTimersByTimeAsync(GATE_TAPE_REFRESH_MS));
    expect(tape).toHaveBeenCalledTimes(2);
    expect(screen.getByText('Decision a')).toBeInTheDocument();
    tape.mockResolvedValueOnce({ items: [tapeEntry('z')] });
    await act(() => vi.advanceTimersByTimeAsync(GATE_TAPE_REFRESH_MS));
    expect(screen.getByText('Decision z')).toBeInTheDocument();
    expect(screen.queryByText('Decision a')).toBeNull();
    for (const call of [monitors, summary, feed]) expect(call).toHaveBeenCalledTimes(1);
  });

  it('alternates two entries every 3.8 s and carries the tick on through a longer tape', async () => {
    tape.mockResolvedValueOnce({ items: [tapeEntry('a'), tapeEntry('b'), tapeEntry('a again', { itemTitle: ' Decision a ' })] });
    await renderHome();
    expect(nowRow()).toHaveTextContent('Decision a');
    expect(screen.getByTestId('gate-tape').querySelectorAll('button')).toHaveLength(2);
    await act(() => vi.advanceTimersByTimeAsync(GATE_TAPE_ROTATE_MS));
    expect(nowRow()).toHaveTextContent('Decision b');
    await act(() => vi.advanceTimersByTimeAsync(GATE_TAPE_ROTATE_MS));
    expect(nowRow()).toHaveTextContent('Decision a');

    // The tick stands at 5 when the refresh brings three entries: 5 mod 3 puts the last one
    // between its neighbours, the first following it.
    tape.mockResolvedValueOnce({ items: ['p', 'q', 'r'].map((id) => tapeEntry(id)) });
    await act(() => vi.advanceTimersByTimeAsync(GATE_TAPE_REFRESH_MS - 2 * GATE_TAPE_ROTATE_MS));
    const rows = () => [...screen.getByTestId('gate-tape').querySelectorAll('button')].map((row) => row.textContent);
    expect(rows().map((text) => text?.match(/Decision \w/)?.[0])).toEqual(['Decision q', 'Decision r', 'Decision p']);
    expect(nowRow()).toHaveTextContent('Decision r');
  });

  it.each([
    ['a row holds the focus', (tapeNode: HTMLElement) => tapeNode.querySelector<HTMLElement>('[data-role="ghost"]')!.focus(), () => (document.activeElement as HTMLElement).blur()],
    ['the pointer is over it', (tapeNode: HTMLElement) => fireEvent.pointerEnter(tapeNode), (tapeNode: HTMLElement) => fireEvent.pointerLeave(tapeNode)],
  ])('stands still, refreshes included, while %s, and moves on afterwards', async (_case, hold, release) => {
    await renderHome();
    const tapeNode = screen.getByTestId('gate-tape');
    const ghost = tapeNode.querySelector<HTMLElement>('[data-role="ghost"]')!;
    act(() => hold(tapeNode));
    tape.mockResolvedValue({ items: [tapeEntry('x'), tapeEntry('y')] });
    await act(() => vi.advanceTimersByTimeAsync(GATE_TAPE_REFRESH_MS));
    expect(tape).toHaveBeenCalledTimes(2);
    expect(nowRow()).toHaveTextContent('Decision a');
    // The row keeps its element, so a focus on it stays.
    expect(tapeNode.querySelector('[data-role="ghost"]')).toBe(ghost);
    expect(ghost).toHaveTextContent('Decision b');

    act(() => release(tapeNode));
    expect(nowRow()).toHaveTextContent(/Decision [xy]/);
    const shown = nowRow()?.textContent;
    await act(() => vi.advanceTimersByTimeAsync(GATE_TAPE_ROTATE_MS));
    expect(nowRow()?.textContent).not.toBe(shown);
  });

  it('opens the reader only from a row that carries a feed item', async () => {
    await renderHome();
    fireEvent.click(screen.getByText('Decision b'));
    expect(useFeedReaderStore.getState().open).toBe(false);
    fireEvent.click(screen.getByText('Decision a'));
    expect(useFeedReaderStore.getState()).toMatchObject({ open: true, feedItemId: 'f-a', monitorId: 'hot' });
  });

  it('tags decisions by what the gate did', async () => {
    await renderHome();
    expect(screen.getByText('Decision a').closest('button')).toHaveTextContent(translate('home.gatePush'));
    expect(screen.getByText('Decision b').closest('button')).toHaveTextContent(translate('home.gateDrop'));
  });
});

describe('clock', () => {
  it.each([
    ['Asia/Shanghai', '12:00 UTC+8'],
    ['UTC', '04:00 UTC+0'],
    ['America/New_York', '23:00 UTC-5'],
    ['Asia/Kolkata', '09:30 UTC+5.5'],
    ['Asia/Kathmandu', '09:45 UTC+5.75'],
  ])('in %s reads %s', async (zone, text) => {
    signIn(zone);
    await renderHome();
    expect(screen.getByTestId('live-clock')).toHaveTextContent(`LIVE${text}`);
  });

  it('ticks every second and follows a change of zone at once', async () => {
    vi.setSystemTime(Date.parse('2026-01-15T04:00:59.500Z'));
    await renderHome();
    expect(screen.getByTestId('live-clock')).toHaveTextContent('12:00 UTC+8');
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(screen.getByTestId('live-clock')).toHaveTextContent('12:01 UTC+8');
    act(() => signIn('UTC'));
    expect(screen.getByTestId('live-clock')).toHaveTextContent('04:01 UTC+0');
  });
});

describe('side columns', () => {
  it('stand only from 1024 px; below, the clock sits beside the heading', async () => {
    installViewport(1023);
    await renderHome();
    expect(screen.queryByRole('region', { name: translate('home.heat') })).toBeNull();
    expect(screen.getAllByRole('region', { name: translate('home.todayBoard') })).toHaveLength(1);
    const heading = screen.getByRole('heading', { level: 1, name: translate('home.briefTitle') });
    expect(heading.parentElement).toContainElement(screen.getByTestId('live-clock'));
  });

  it('list the hottest monitors with one decimal and bars against the scale', async () => {
    await renderHome();
    const heat = screen.getByRole('region', { name: translate('home.heat') });
    expect(within(heat).getAllByRole('link').map((link) => link.textContent)).toEqual(['Hot topic4.0', 'Calm topic3.0']);
    expect(within(heat).getAllByTestId('heat-bar').map((bar) => bar.style.width)).toEqual(['40%', '30%']);
  });
});
