import { act, cleanup, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderWithTexts } from '../../../foundation/ui/__tests__/renderWithTexts';
import { fetchFeedItem } from '../../api/monitorsApi';
import type { FeedItem } from '../../api/monitorRecords';
import { EvidencePreview } from '../EvidencePreview';
import { useFeedReaderStore } from '../feedReaderStore';

vi.mock('../../api/monitorsApi', () => ({ fetchFeedItem: vi.fn() }));
const fetchItem = vi.mocked(fetchFeedItem);

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
  useFeedReaderStore.getState().closeReader();
});

describe('EvidencePreview', () => {
  it('is busy while loading, then shows source, title and summary', async () => {
    let answer!: (item: FeedItem) => void;
    fetchItem.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    renderWithTexts(<EvidencePreview feedItemId="f1" monitorId="m1" showSummary />);
    expect(screen.getByText('Loading…').closest('[aria-busy="true"]')).not.toBeNull();
    await act(async () => answer({ id: 'f1', title: ' Pilot line ', summary: 'Line one\nLine two', sourceDisplayName: ' Wire ' }));
    expect(screen.getByRole('button', { name: 'Pilot line' })).toBeInTheDocument();
    expect(screen.getByText('Wire')).toBeInTheDocument();
    expect(screen.getByText(/Line one/)).toHaveClass('whitespace-pre-line');
    expect(fetchItem).toHaveBeenCalledWith('f1', 'm1');
  });

  it.each([
    ['a failed load', () => fetchItem.mockRejectedValue(new Error('404'))],
    ['an item without title', () => fetchItem.mockResolvedValue({ id: 'f1', title: '   ' })],
  ])('after %s still opens the reader from the unavailable text', async (_case, arrange) => {
    arrange();
    const user = userEvent.setup();
    renderWithTexts(<EvidencePreview feedItemId="f1" monitorId="m1" />);
    await user.click(await screen.findByRole('button', { name: 'Source unavailable' }));
    expect(useFeedReaderStore.getState()).toMatchObject({ open: true, feedItemId: 'f1', monitorId: 'm1' });
  });
});
