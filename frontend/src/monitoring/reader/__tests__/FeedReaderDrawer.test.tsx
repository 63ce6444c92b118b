// The reader follows its store: stale answers are dropped, translations are asked for each time,
// the cluster line and the footer follow the item.
import { act, cleanup, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { openExternalUrl } from '../../../foundation/desktop/desktopBridge';
import { renderWithTexts } from '../../../foundation/ui/__tests__/renderWithTexts';
import { fetchClusterItems, fetchFeedItem, fetchFeedItemTranslation } from '../../api/monitorsApi';
import type { FeedItem, FeedTranslation } from '../../api/monitorRecords';
import { clusterLineText, FeedReaderDrawer } from '../FeedReaderDrawer';
import { useFeedReaderStore } from '../feedReaderStore';
import { deferred } from '../../../foundation/__tests__/deferred';

vi.mock('../../api/monitorsApi', () => ({
  fetchFeedItem: vi.fn(),
  fetchFeedItemTranslation: vi.fn(),
  fetchClusterItems: vi.fn(),
}));
vi.mock('../../../foundation/desktop/desktopBridge', () => ({ openExternalUrl: vi.fn(async () => true) }));

const fetchItem = vi.mocked(fetchFeedItem);
const fetchTranslation = vi.mocked(fetchFeedItemTranslation);

const ITEMS: Record<string, FeedItem> = {
  a: { id: 'a', title: 'Alpha title', summary: 'Alpha line one\nline two', monitorId: 'm-own', sourceDisplayName: 'Wire', link: 'https://example.com/a' },
  b: { id: 'b', title: 'Beta title', summary: 'Beta summary', monitorId: 'm-own' },
};

function renderReader() {
  renderWithTexts(
    <MemoryRouter>
      <FeedReaderDrawer />
    </MemoryRouter>,
  );
}

const reader = () => screen.getByRole('dialog');
const footerButton = () => within(reader()).getAllByRole('button', { name: /Translate|Show original/ }).at(-1)!;

beforeEach(() => {
  fetchTranslation.mockReset();
  fetchItem.mockImplementation(async (id) => ITEMS[id]);
  useFeedReaderStore.getState().closeReader();
});

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('FeedReaderDrawer', () => {
  it('drops an item answer that arrives after the reader moved on', async () => {
    const slow = deferred<FeedItem>();
    fetchItem.mockImplementation((id) => (id === 'a' ? slow.promise : Promise.resolve(ITEMS[id])));
    renderReader();
    act(() => useFeedReaderStore.getState().openReader('a', 'm1'));
    act(() => useFeedReaderStore.getState().openReader('b', 'm1'));
    expect(await within(reader()).findByText('Beta title')).toBeInTheDocument();
    await act(async () => slow.resolve(ITEMS.a));
    expect(within(reader()).queryByText('Alpha title')).toBeNull();
    expect(within(reader()).getByText('Beta title')).toBeInTheDocument();
  });

  it('keeps a translation that answers late away from the next item', async () => {
    const late = deferred<FeedTranslation>();
    fetchTranslation.mockReturnValueOnce(late.promise);
    const user = userEvent.setup();
    renderReader();
    act(() => useFeedReaderStore.getState().openReader('a'));
    await within(reader()).findByText('Alpha title');
    await user.click(footerButton());
    act(() => useFeedReaderStore.getState().openReader('b'));
    await within(reader()).findByText('Beta title');
    await act(async () => late.resolve({ title: '[zh] Alpha', summary: '[zh] Alpha summary' }));
    expect(within(reader()).getByText('Beta title')).toBeInTheDocument();
    expect(within(reader()).queryByText(/\[zh\]/)).toBeNull();
    expect(footerButton()).toHaveTextContent('Translate');
  });

  it('asks again each time the translation is shown and keeps the original title for an empty one', async () => {
    fetchTranslation.mockResolvedValue({ title: '  ', summary: 'Translated summary' });
    const user = userEvent.setup();
    renderReader();
    act(() => useFeedReaderStore.getState().openReader('a'));
    await within(reader()).findByText('Alpha title');

    await user.click(footerButton());
    expect(await within(reader()).findByText('Translated summary')).toBeInTheDocument();
    expect(within(reader()).getByText('Alpha title')).toBeInTheDocument();
    await user.click(footerButton());
    expect(within(reader()).getByText(/Alpha line one/)).toBeInTheDocument();
    await user.click(footerButton());
    await within(reader()).findByText('Translated summary');
    expect(fetchTranslation).toHaveBeenCalledTimes(2);
  });

  it('changes nothing when the translation fails, and can be tried again', async () => {
    fetchTranslation.mockRejectedValueOnce(new Error('down')).mockResolvedValueOnce({ title: 'Alpha, translated', summary: '' });
    const user = userEvent.setup();
    renderReader();
    act(() => useFeedReaderStore.getState().openReader('a'));
    await within(reader()).findByText('Alpha title');
    await user.click(footerButton());
    await waitFor(() => expect(footerButton()).toHaveTextContent('Translate'));
    expect(within(reader()).getByText('Alpha title')).toBeInTheDocument();
    await user.click(footerButton());
    expect(await within(reader()).findByText('Alpha, translated')).toBeInTheDocument();
  });

  it('offers the timeline of the item\'s own monitor and opens the source outside the page', async () => {
    const user = userEvent.setup();
    renderReader();
    act(() => useFeedReaderStore.getState().openReader('a'));
    await within(reader()).findByText('Alpha title');
    expect(within(reader()).getByRole('link', { name: 'Open timeline' })).toHaveAttribute('href', '/app/monitors?monitor=m-own');
    await user.click(within(reader()).getByRole('button', { name: 'View original' }));
    expect(openExternalUrl).toHaveBeenCalledWith('https://example.com/a');
  });

  it('shows the load failure without a footer', async () => {
    fetchItem.mockRejectedValue(new Error('gone'));
    renderReader();
    act(() => useFeedReaderStore.getState().openReader('a', 'm1'));
    expect(await within(reader()).findByText('Could not load this article.')).toBeInTheDocument();
    expect(within(reader()).queryByRole('link', { name: 'Open timeline' })).toBeNull();
  });

  it('lists the other reports of the cluster, each opening in the reader', async () => {
    vi.mocked(fetchClusterItems).mockResolvedValue({ items: [{ id: 'b', title: 'Beta title', sourceDisplayName: 'Desk' }] });
    fetchItem.mockImplementation(async (id) => (id === 'a' ? { ...ITEMS.a, clusterId: 'c1', clusterItemCount: 3 } : ITEMS[id]));
    const user = userEvent.setup();
    renderReader();
    act(() => useFeedReaderStore.getState().openReader('a', 'm1'));
    expect(await screen.findByText('2 more similar reports')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'View' }));
    const cluster = await screen.findByRole('dialog', { name: 'Similar reports' });
    await user.click(await within(cluster).findByRole('button', { name: 'Beta title' }));
    expect(useFeedReaderStore.getState()).toMatchObject({ feedItemId: 'b', monitorId: 'm1' });
    expect(fetchClusterItems).toHaveBeenCalledWith('m1', 'c1');
  });
});

describe('clusterLineText', () => {
  const t = (key: string, values?: Record<string, unknown>) => `${key}:${values?.count}`;
  it.each([
    [{ clusterId: 'c', clusterItemCount: 3, clusterSourceCount: 1 }, 'monitors.clusterMoreItems:2'],
    [{ clusterId: 'c', clusterItemCount: 3, clusterSourceCount: 2 }, 'monitors.clusterMoreSources:1'],
    [{ clusterId: 'c', clusterItemCount: 3 }, 'monitors.clusterMoreItems:2'],
    [{ clusterId: 'c' }, null],
    [{ clusterId: 'c', clusterItemCount: 1, clusterSourceCount: 4 }, null],
    [{ clusterItemCount: 3 }, null],
  ])('%j reads %s', (item, text) => {
    expect(clusterLineText(item, t)).toBe(text);
  });
});
