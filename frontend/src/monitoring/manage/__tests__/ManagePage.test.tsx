// The manage page as the user meets it: the rows in order, the catalogue beside them, and what
// creating, deleting, unsubscribing and subscribing do to both.
import { act, cleanup, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useLayoutEffect } from 'react';
import { MemoryRouter, useLocation } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installViewport, removeViewport } from '../../../foundation/frame/__tests__/fakeViewport';
import { renderWithTexts } from '../../../foundation/ui/__tests__/renderWithTexts';
import { ConfirmProvider } from '../../../foundation/ui/ConfirmProvider';
import {
  createMonitor,
  deleteMonitor,
  fetchMonitors,
  fetchOfficialMonitors,
  subscribeOfficialMonitor,
  unsubscribeOfficialMonitor,
} from '../../api/monitorsApi';
import type { Monitor, OfficialMonitor } from '../../api/monitorRecords';
import { ManagePage } from '../ManagePage';
import { deferred } from '../../../foundation/__tests__/deferred';
import { expectBusy } from '../../../foundation/ui/__tests__/expectBusy';

vi.mock('../../api/monitorsApi', () => ({
  createMonitor: vi.fn(),
  deleteMonitor: vi.fn(),
  fetchCreateStatus: vi.fn(),
  fetchMonitors: vi.fn(),
  fetchOfficialMonitors: vi.fn(),
  subscribeOfficialMonitor: vi.fn(),
  unsubscribeOfficialMonitor: vi.fn(),
}));

const own = (id: string, title: string, createdAt: string, fields: Partial<Monitor> = {}): Monitor => ({ id, title, createdAt, ...fields });
const official = (id: string, title: string, subscribedAt: string): Monitor =>
  own(id, title, '2020-01-01T00:00:00Z', { isOfficial: true, subscribedAt });
const entries = (count: number, subscribed: string[] = []): OfficialMonitor[] =>
  Array.from({ length: count }, (_, i) => ({ id: `o${i + 1}`, title: `Official ${i + 1}`, sourceCount: 3, subscribed: subscribed.includes(`o${i + 1}`) }));

const ROWS = [
  own('old', 'Older own', '2026-12-01T00:00:00Z', { sourceIds: ['s1', 's2'] }),
  official('o1', 'Official 1', '2026-12-16T00:00:00Z'),
  own('new', 'Newer own', '2026-12-10T00:00:00Z', { metrics: { newLast24h: 3 } }),
];

const where = { path: '' };
function Probe() {
  const location = useLocation();
  useLayoutEffect(() => {
    where.path = location.pathname + location.search;
  }, [location]);
  return null;
}

function renderPage() {
  renderWithTexts(
    <MemoryRouter initialEntries={['/app/monitors/manage']}>
      <ConfirmProvider>
        <ManagePage />
        <Probe />
      </ConfirmProvider>
    </MemoryRouter>,
  );
}

const rowList = () => screen.findByRole('list', { name: 'Watchdesk' });
const rowTitles = () =>
  within(screen.getByRole('list', { name: 'Watchdesk' }))
    .getAllByRole('listitem')
    .map((item) => within(item).getAllByRole('link')[0].textContent);
const catalogue = () => screen.getByRole('region', { name: 'Hot topics' });
const shownEntries = () => within(catalogue()).getAllByRole('listitem').map((item) => within(item).getByTitle(/^Official/).textContent);

beforeEach(() => {
  installViewport(1280);
  vi.mocked(fetchMonitors).mockResolvedValue(ROWS);
  vi.mocked(fetchOfficialMonitors).mockResolvedValue(entries(3, ['o1']));
});

afterEach(() => {
  cleanup();
  removeViewport();
  vi.clearAllMocks();
});

describe('rows', () => {
  it('lists every row newest first by subscription, else creation, with its badge and links', async () => {
    renderPage();
    const rows = within(await rowList()).getAllByRole('listitem');
    expect(rows.map((item) => within(item).getAllByRole('link')[0].textContent)).toEqual(['Official 1', 'Newer own', 'Older own']);
    expect(rows.map((item) => item.firstElementChild?.textContent)).toEqual(['Featured', '+3', '2']);
    expect(screen.getByRole('link', { name: 'Newer own' })).toHaveAttribute('href', '/app/monitors?monitor=new');
    expect(vi.mocked(fetchMonitors)).toHaveBeenCalledWith('?recentHours=2160');
    expect(within(rows[0]).getByRole('button', { name: 'Unsubscribe' })).toBeInTheDocument();
    expect(within(rows[1]).getByRole('button', { name: 'Delete' })).toBeInTheDocument();
  });

  it('encodes the id in the settings and overview links', async () => {
    vi.mocked(fetchMonitors).mockResolvedValue([own('a/b?c#d', 'Odd id', '2026-12-01T00:00:00Z')]);
    renderPage();
    const row = within(await rowList()).getByRole('listitem');
    expect(within(row).getByRole('link', { name: 'Settings' })).toHaveAttribute('href', '/app/monitors/a%2Fb%3Fc%23d/settings');
    expect(within(row).getByRole('link', { name: 'Odd id' })).toHaveAttribute('href', '/app/monitors?monitor=a%2Fb%3Fc%23d');
  });

  it('keeps a failed creation in the list, without a spinner, and shows one for a running one', async () => {
    vi.mocked(fetchMonitors).mockResolvedValue([
      own('failed', 'Failed topic', '2026-12-02T00:00:00Z', { createStatus: 'failed' }),
      own('running', 'Running topic', '2026-12-01T00:00:00Z', { createStatus: 'processing' }),
    ]);
    renderPage();
    const [failed, running] = within(await rowList()).getAllByRole('listitem');
    expect(within(failed).queryByText('Backfilling historical baseline…')).toBeNull();
    expect(within(failed).getByRole('button', { name: 'Delete' })).toBeEnabled();
    expect(within(running).getByText('Backfilling historical baseline…')).toBeInTheDocument();
  });

  it('shows the service message and the empty list after a failed load', async () => {
    vi.mocked(fetchMonitors).mockRejectedValue(new Error('Service unavailable'));
    renderPage();
    expect(await screen.findByRole('alert')).toHaveTextContent('Service unavailable');
    expect(screen.getByText('No monitors yet. Name a topic above to start watching.')).toBeInTheDocument();
  });
});

describe('the catalogue', () => {
  it('fails silently: no message, no catalogue, the rows still shown', async () => {
    vi.mocked(fetchOfficialMonitors).mockRejectedValue(new Error('catalogue down'));
    renderPage();
    await screen.findByText('Newer own');
    await waitFor(() => expect(screen.queryByRole('region', { name: 'Hot topics' })).toBeNull());
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.queryByText('catalogue down')).toBeNull();
  });

  it.each([
    [8, false, [['Official 1', 'Official 8']]],
    [12, true, [['Official 1', 'Official 8'], ['Official 9', 'Official 4'], ['Official 5', 'Official 12']]],
  ])('of %i entries offers shuffling: %s', async (count, shuffles, pages) => {
    vi.mocked(fetchOfficialMonitors).mockResolvedValue(entries(count));
    const user = userEvent.setup();
    renderPage();
    await within(await screen.findByRole('region', { name: 'Hot topics' })).findByText('Official 1');
    expect(within(catalogue()).getByText(String(count))).toBeInTheDocument();
    const shuffle = within(catalogue()).queryByRole('button', { name: 'Show another set' });
    expect(shuffle !== null).toBe(shuffles);
    for (const [firstShown, lastShown] of pages) {
      const shown = shownEntries();
      expect(shown).toHaveLength(8);
      expect([shown[0], shown[7]]).toEqual([firstShown, lastShown]);
      if (shuffle) await user.click(shuffle);
    }
  });

  it('lists an entry sent without a title as an untitled monitor', async () => {
    vi.mocked(fetchOfficialMonitors).mockResolvedValue([{ id: 'o7', title: '' }]);
    renderPage();
    const entry = within(await screen.findByRole('region', { name: 'Hot topics' })).getByRole('listitem');
    expect(within(entry).getByTitle('Untitled monitor')).toHaveTextContent('Untitled monitor');
  });

  it('stands in a rail from 1024 px and inline, with descriptions, below', async () => {
    vi.mocked(fetchOfficialMonitors).mockResolvedValue([{ id: 'o9', title: 'Official 9', description: 'About nine' }]);
    installViewport(1000);
    renderPage();
    await within(await screen.findByRole('region', { name: 'Hot topics' })).findByText('About nine');
    cleanup();
    installViewport(1024);
    renderPage();
    await within(await screen.findByRole('region', { name: 'Hot topics' })).findByText('Official 9');
    expect(screen.queryByText('About nine')).toBeNull();
  });
});

describe('subscribing', () => {
  it('runs one subscription at a time, then opens the entry and adds the monitor with a silent load', async () => {
    const pending = deferred<{ subscribedAt: string; muted: boolean }>();
    vi.mocked(subscribeOfficialMonitor).mockReturnValue(pending.promise);
    const user = userEvent.setup();
    renderPage();
    const region = await screen.findByRole('region', { name: 'Hot topics' });
    const [, second, third] = await within(region).findAllByRole('listitem');
    await user.click(within(second).getByRole('button', { name: 'Subscribe' }));
    expectBusy(within(second).getByRole('button', { name: 'Loading…' }));
    await user.click(within(third).getByRole('button', { name: 'Subscribe' }));
    expect(vi.mocked(subscribeOfficialMonitor).mock.calls).toEqual([['o2']]);

    vi.mocked(fetchMonitors).mockResolvedValue([...ROWS, official('o2', 'Official 2', '2026-12-16T12:00:00Z')]);
    await act(async () => pending.resolve({ subscribedAt: '2026-12-16T12:00:00Z', muted: false }));
    expect(within(second).getByRole('link', { name: 'Open' })).toHaveAttribute('href', '/app/monitors?monitor=o2');
    await waitFor(() => expect(rowTitles()[0]).toBe('Official 2'));
    expect(screen.queryByText('Loading…')).toBeNull();
    expect(fetchMonitors).toHaveBeenCalledTimes(2);
  });

  it('shows the service message when subscribing fails', async () => {
    vi.mocked(subscribeOfficialMonitor).mockRejectedValue(new Error(''));
    const user = userEvent.setup();
    renderPage();
    const region = await screen.findByRole('region', { name: 'Hot topics' });
    await user.click((await within(region).findAllByRole('button', { name: 'Subscribe' }))[0]);
    expect(await screen.findByRole('alert')).toHaveTextContent('Failed to subscribe');
  });

  it('lets the newest load land when an older one answers last', async () => {
    const older = deferred<Monitor[]>();
    const newer = deferred<Monitor[]>();
    vi.mocked(subscribeOfficialMonitor).mockResolvedValue({ subscribedAt: '2026-12-16T12:00:00Z', muted: false });
    const user = userEvent.setup();
    renderPage();
    const region = await screen.findByRole('region', { name: 'Hot topics' });
    await within(region).findAllByRole('listitem');
    vi.mocked(fetchMonitors).mockReturnValueOnce(older.promise).mockReturnValueOnce(newer.promise);
    await user.click(within(region).getAllByRole('button', { name: 'Subscribe' })[0]);
    await user.click(within(region).getAllByRole('button', { name: 'Subscribe' })[0]);
    const withBoth = [...ROWS, official('o2', 'Official 2', '2026-12-16T12:00:00Z'), official('o3', 'Official 3', '2026-12-16T13:00:00Z')];
    await act(async () => newer.resolve(withBoth));
    await act(async () => older.resolve(ROWS));
    expect(rowTitles().slice(0, 2)).toEqual(['Official 3', 'Official 2']);
  });
});

describe('removing', () => {
  const TRICKY = own('tricky', 'R&D <b>bold</b> & "quotes" {{title}} $t(common.delete)', '2026-12-12T00:00:00Z');

  it('asks with the title as plain text; declining keeps the row, confirming deletes it', async () => {
    vi.mocked(fetchMonitors).mockResolvedValue([TRICKY, ...ROWS]);
    vi.mocked(deleteMonitor).mockResolvedValue(undefined);
    const user = userEvent.setup();
    renderPage();
    const row = (await screen.findByText(TRICKY.title)).closest('li') as HTMLElement;

    await user.click(within(row).getByRole('button', { name: 'Delete' }));
    let dialog = screen.getByRole('dialog', { name: 'Delete' });
    expect(within(dialog).getByText('Delete monitor "R&D <b>bold</b> & "quotes" {{title}} $t(common.delete)"?')).toBeInTheDocument();
    expect(dialog.querySelector('b')).toBeNull();
    await user.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    expect(deleteMonitor).not.toHaveBeenCalled();
    expect(rowTitles()).toContain(TRICKY.title);
    expect(within(row).getByRole('button', { name: 'Delete' })).toHaveFocus();

    const following = rowTitles()[rowTitles().indexOf(TRICKY.title) + 1];
    await user.keyboard('{Enter}');
    dialog = screen.getByRole('dialog', { name: 'Delete' });
    await user.click(within(dialog).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(rowTitles()).not.toContain(TRICKY.title));
    expect(deleteMonitor).toHaveBeenCalledWith('tricky');
    // The keyboard goes on with the row that followed, not the page body.
    expect(screen.getByRole('link', { name: following })).toHaveFocus();
  });

  it('removes one row at a time, with a spinner until the deletion settles, then the failure', async () => {
    const pending = deferred<void>();
    vi.mocked(deleteMonitor).mockReturnValue(pending.promise);
    const user = userEvent.setup();
    renderPage();
    const row = (await screen.findByText('Older own')).closest('li') as HTMLElement;
    await user.click(within(row).getByRole('button', { name: 'Delete' }));
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
    expectBusy(within(row).getByRole('button', { name: 'Deleting…' }));
    // The other rows' Delete and Unsubscribe say they wait for it, and a press starts nothing.
    const others = ['Newer own', 'Official 1'].map((title) => within(screen.getByRole('list', { name: 'Watchdesk' })).getByText(title).closest('li') as HTMLElement);
    const waiting = others.map((other) => within(other).getByRole('button', { name: /^(Delete|Unsubscribe)$/ }));
    for (const button of waiting) {
      expect(button).toHaveAttribute('aria-disabled', 'true');
      expect(button).toHaveAccessibleDescription('Another monitor is being removed. Try again once it is done.');
      await user.click(button);
    }
    expect(screen.queryByRole('dialog')).toBeNull();
    await act(async () => pending.reject(new Error('')));
    expect(screen.getByRole('alert')).toHaveTextContent('Failed to delete');
    expect(within(row).getByRole('button', { name: 'Delete' })).toBeEnabled();
    for (const button of waiting) expect(button).not.toHaveAttribute('aria-disabled');
    expect(rowTitles()).toContain('Older own');
  });

  it('never brings a deleted row back from a load that was out before the deletion', async () => {
    const slowLoad = deferred<Monitor[]>();
    vi.mocked(subscribeOfficialMonitor).mockResolvedValue({ subscribedAt: '2026-12-16T12:00:00Z', muted: false });
    vi.mocked(deleteMonitor).mockResolvedValue(undefined);
    const user = userEvent.setup();
    renderPage();
    const region = await screen.findByRole('region', { name: 'Hot topics' });
    await within(region).findAllByRole('listitem');
    vi.mocked(fetchMonitors).mockReturnValueOnce(slowLoad.promise);
    await user.click(within(region).getAllByRole('button', { name: 'Subscribe' })[0]);

    const row = screen.getByText('Older own').closest('li') as HTMLElement;
    await user.click(within(row).getByRole('button', { name: 'Delete' }));
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(rowTitles()).not.toContain('Older own'));

    await act(async () => slowLoad.resolve([...ROWS, official('o2', 'Official 2', '2026-12-16T12:00:00Z')]));
    expect(rowTitles()).toContain('Official 2');
    expect(rowTitles()).not.toContain('Older own');
  });

  it('unsubscribing takes the row out and offers the catalogue entry again', async () => {
    vi.mocked(unsubscribeOfficialMonitor).mockResolvedValue(undefined);
    const user = userEvent.setup();
    renderPage();
    const region = await screen.findByRole('region', { name: 'Hot topics' });
    await within(region).findByRole('link', { name: 'Open' });
    const row = within(await rowList()).getByText('Official 1').closest('li') as HTMLElement;
    await user.click(within(row).getByRole('button', { name: 'Unsubscribe' }));
    const dialog = screen.getByRole('dialog', { name: 'Unsubscribe' });
    expect(within(dialog).getByText('Unsubscribe from official monitor "Official 1"?')).toBeInTheDocument();
    await user.click(within(dialog).getByRole('button', { name: 'Unsubscribe' }));
    await waitFor(() => expect(rowTitles()).not.toContain('Official 1'));
    expect(unsubscribeOfficialMonitor).toHaveBeenCalledWith('o1');
    expect(within(region).queryByRole('link', { name: 'Open' })).toBeNull();
    expect(within(region).getAllByRole('button', { name: 'Subscribe' })).toHaveLength(3);
  });
});

describe('creating', () => {
  it('refuses a topic of blanks and empties the input at once for a valid one', async () => {
    vi.mocked(createMonitor).mockReturnValue(new Promise(() => undefined));
    const user = userEvent.setup();
    renderPage();
    await screen.findByText('Newer own');
    const input = screen.getByRole('textbox', { name: 'Topic to monitor…' });
    expect(input).toHaveAttribute('id', 'monitor-manage-topic');
    await user.type(input, '   ');
    await user.click(screen.getByRole('button', { name: 'Create' }));
    expect(screen.getByRole('alert')).toHaveTextContent('Please enter a monitor topic');
    expect(createMonitor).not.toHaveBeenCalled();

    await user.type(input, ' Grid storage tenders ');
    await user.click(screen.getByRole('button', { name: 'Create' }));
    expect(input).toHaveValue('');
    expect(screen.queryByRole('alert')).toBeNull();
    expect(createMonitor).toHaveBeenCalledWith({ topic: 'Grid storage tenders' });
    expect(screen.getByRole('dialog', { name: 'Grid storage tenders' })).toBeInTheDocument();
    expect(where.path).toBe('/app/monitors/manage');
  });
});
