import { act, cleanup, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithTexts } from '../../../foundation/ui/__tests__/renderWithTexts';
import type { Development } from '../../api/monitorRecords';
import { DevelopmentDrawer } from '../../timeline/DevelopmentDrawer';
import { previewHeightBounds } from '../previewLayout';
import type { ShareCardModel } from '../shareModel';
import { useSharePreview } from '../useSharePreview';
import { deferred } from '../../../foundation/__tests__/deferred';
import { expectBusy } from '../../../foundation/ui/__tests__/expectBusy';

const exporter = vi.hoisted(() => ({ copy: vi.fn(), save: vi.fn() }));
vi.mock('../shareExport', () => ({ copyShareCard: exporter.copy, saveShareCard: exporter.save }));
vi.mock('../../api/monitorsApi', () => ({ fetchFeedItem: vi.fn(() => new Promise(() => {})) }));

const MODEL: ShareCardModel = {
  kind: 'notification',
  brand: 'Quorvel',
  footerTagline: 'Tagline',
  site: 'quorvel.app',
  kindLine: 'Notice',
  title: 'Plant fire',
  sources: [{ displayName: 'ada', avatarUrl: 'https://x/a.png' }],
  sourceTotal: 1,
};

let wide = true;
beforeEach(() => {
  wide = true;
  window.matchMedia = ((query: string) => ({
    matches: query === '(min-width: 720px)' ? wide : true,
    addEventListener: () => {},
    removeEventListener: () => {},
  })) as unknown as typeof window.matchMedia;
  exporter.copy.mockReset();
  exporter.save.mockReset();
});
afterEach(cleanup);

const closed = vi.fn();
function Opener() {
  const preview = useSharePreview();
  return (
    <>
      <button type="button" onClick={() => void preview.shareModel(MODEL).then(closed)}>
        open
      </button>
      {preview.node}
    </>
  );
}

async function openPreview() {
  const user = userEvent.setup();
  closed.mockReset();
  renderWithTexts(<Opener />);
  await user.click(screen.getByRole('button', { name: 'open' }));
  return { user, dialog: screen.getByRole('dialog', { name: 'Share preview' }) };
}

const cardNode = () => screen.getByTestId('share-card-node');

describe('share preview', () => {
  it.each([
    [true, '520px'],
    [false, '360px'],
  ])('draws the card for a wide window (%s) at %s and closes on Escape, settling the wait', async (isWide, width) => {
    wide = isWide;
    const { user } = await openPreview();
    expect(cardNode().querySelector('article')).toHaveStyle({ width });
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
    await waitFor(() => expect(closed).toHaveBeenCalledTimes(1));
  });

  it('ignores Escape, the backdrop and cancel while copying, then stays open after a failure', async () => {
    const copy = deferred<boolean>();
    exporter.copy.mockReturnValue(copy.promise);
    const { user, dialog } = await openPreview();
    await user.click(within(dialog).getByRole('button', { name: 'Copy image' }));
    await waitFor(() => expect(exporter.copy).toHaveBeenCalledWith(cardNode()));

    const preparing = within(dialog).getByRole('button', { name: 'Preparing image…' });
    const others = ['Save image', 'Cancel'].map((name) => within(dialog).getByRole('button', { name }));
    expectBusy(preparing);
    for (const button of others) expect(button).toBeDisabled();
    // Glyph mode: the remote picture gives way to the initial while captured.
    expect(cardNode().querySelector('img')).toBeNull();

    await user.keyboard('{Escape}');
    await user.click(screen.getAllByRole('button', { name: 'Cancel' })[0]);
    expect(screen.getByRole('dialog', { name: 'Share preview' })).toBeInTheDocument();

    await act(async () => copy.resolve(false));
    expect(within(dialog).getByRole('button', { name: 'Copy image' })).toBeEnabled();
    expect(cardNode().querySelector('img')).not.toBeNull();
    expect(closed).not.toHaveBeenCalled();
  });

  it.each([
    ['copy', 'Copy image', true, true],
    ['save', 'Save image', 'saved', true],
    ['save', 'Save image', 'cancelled', false],
    ['save', 'Save image', false, false],
  ])('%s answering %s closes the preview: %s', async (action, label, answer, closes) => {
    (action === 'copy' ? exporter.copy : exporter.save).mockResolvedValue(answer);
    const { user, dialog } = await openPreview();
    await user.click(within(dialog).getByRole('button', { name: label as string }));
    if (closes) {
      await waitFor(() => expect(closed).toHaveBeenCalledTimes(1));
      expect(screen.queryByRole('dialog', { name: 'Share preview' })).toBeNull();
    } else {
      await waitFor(() => expect(within(dialog).getByRole('button', { name: 'Save image' })).toBeEnabled());
      expect(closed).not.toHaveBeenCalled();
    }
  });

  it('opens from the worded Share button of the development drawer, which waits for it, and closes alone on an Escape', async () => {
    const user = userEvent.setup();
    const development: Development = { id: 'd1', title: 'Recall widens' };
    renderWithTexts(<DevelopmentDrawer open onClose={closed} monitorId="m1" monitorTitle="Watch" development={development} />);
    closed.mockReset();
    const share = screen.getByRole('button', { name: 'Share' });
    expect(share).toHaveTextContent('Share');
    await user.click(share);
    expect(screen.getByRole('dialog', { name: 'Share preview' })).toBeInTheDocument();
    expectBusy(share);
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog', { name: 'Share preview' })).toBeNull();
    expect(closed).not.toHaveBeenCalled();
    expect(share).not.toHaveAttribute('aria-busy');
    expect(share).toHaveFocus();
    await user.keyboard('{Escape}');
    expect(closed).toHaveBeenCalledTimes(1);
  });
});

describe('previewHeightBounds', () => {
  it.each([
    [900, { min: 500, max: 640 }],
    [600, { min: 500, max: 536 }],
    [300, { min: 236, max: 236 }],
    [40, { min: 0, max: 0 }],
  ])('a window %i high', (height, bounds) => {
    expect(previewHeightBounds(height)).toEqual(bounds);
  });
});
