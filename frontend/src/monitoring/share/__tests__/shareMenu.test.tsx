import { cleanup, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithTexts } from '../../../foundation/ui/__tests__/renderWithTexts';
import { useToastStore } from '../../../foundation/ui/toastStore';
import type { NotificationItem } from '../../../notifications/api/notificationTypes';
import { placeShareMenu } from '../menuPlacement';
import { MonitorShareButton } from '../MonitorShareButton';
import { NotificationShareButton } from '../NotificationShareButton';

const api = vi.hoisted(() => ({ fetchDevelopments: vi.fn(), fetchMonitorIntelligence: vi.fn() }));
vi.mock('../../api/monitorsApi', () => api);

beforeEach(() => {
  window.matchMedia = (() => ({ matches: true, addEventListener: () => {}, removeEventListener: () => {} })) as unknown as typeof window.matchMedia;
  api.fetchDevelopments.mockReset().mockResolvedValue({ items: [], total: 0 });
  api.fetchMonitorIntelligence.mockReset().mockResolvedValue({ weeklyBrief: ['One paragraph.'] });
  useToastStore.setState({ visible: false });
});
afterEach(cleanup);

const toastShown = () => {
  const { visible, type, message } = useToastStore.getState();
  return visible ? { type, message } : null;
};

describe('placeShareMenu', () => {
  const viewport = { width: 1000, height: 700 };
  const menu = { width: 150, height: 90 };
  it.each([
    ['right-aligned under the button, at least 176 wide', { top: 100, bottom: 136, right: 600 }, menu, viewport, { left: 424, top: 142, width: 176 }],
    ['kept 8 px from the right edge', { top: 100, bottom: 136, right: 1000 }, menu, viewport, { left: 816, top: 142, width: 176 }],
    ['kept 8 px from the left edge', { top: 100, bottom: 136, right: 20 }, menu, viewport, { left: 8, top: 142, width: 176 }],
    ['upwards near the bottom when there is more room above', { top: 620, bottom: 656, right: 600 }, menu, viewport, { left: 424, top: 524, width: 176 }],
    ['pulled up to stay inside when neither side has room', { top: 40, bottom: 76, right: 600 }, { width: 200, height: 650 }, viewport, { left: 400, top: 42, width: 200 }],
    ['never above 8 px in a window shorter than the menu', { top: 5, bottom: 20, right: 600 }, menu, { width: 1000, height: 60 }, { left: 424, top: 8, width: 176 }],
    ['never above 8 px when opening upwards', { top: 50, bottom: 86, right: 600 }, { width: 176, height: 300 }, { width: 1000, height: 100 }, { left: 424, top: 8, width: 176 }],
  ])('%s', (_, anchor, size, view, placement) => {
    expect(placeShareMenu(anchor, size, view)).toEqual(placement);
  });
});

describe('MonitorShareButton', () => {
  it('says there is nothing to share when the monitor has no developments, and opens no preview', async () => {
    const user = userEvent.setup();
    renderWithTexts(<MonitorShareButton monitorId="m1" monitorTitle="Watch" />);
    const button = screen.getByRole('button', { name: 'Share' });
    expect(button).toHaveAttribute('aria-haspopup', 'menu');
    await user.click(button);
    expect(button).toHaveAttribute('aria-expanded', 'true');
    await user.click(screen.getByRole('menuitem', { name: 'Last 5 developments' }));
    await waitFor(() => expect(toastShown()).toEqual({ type: 'info', message: 'Nothing to share yet' }));
    expect(api.fetchDevelopments).toHaveBeenCalledWith('m1', { page: 1, pageSize: 5, recentHours: 2160 });
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('disables the brief when the loaded brief is empty, and previews the developments', async () => {
    api.fetchMonitorIntelligence.mockResolvedValue({ weeklyBrief: [] });
    const items = Array.from({ length: 7 }, (_, index) => ({ id: `d${index}`, title: `Development ${index}` }));
    api.fetchDevelopments.mockResolvedValue({ items, total: 7 });
    const user = userEvent.setup();
    renderWithTexts(<MonitorShareButton monitorId="m1" monitorTitle="Watch" />);
    await user.click(screen.getByRole('button', { name: 'Share' }));
    expect(api.fetchMonitorIntelligence).toHaveBeenCalledWith('m1', '?recentHours=2160&briefProfile=weekly_rolling');
    await waitFor(() => expect(screen.getByRole('menuitem', { name: 'Weekly brief' })).toBeDisabled());
    await user.click(screen.getByRole('menuitem', { name: 'Last 5 developments' }));
    const preview = await screen.findByRole('dialog', { name: 'Share preview' });
    expect(screen.queryByRole('menu')).toBeNull();
    expect(screen.getAllByText(/^Development \d$/)).toHaveLength(5);
    expect(preview).toBeInTheDocument();
  });

  it('shows "Could not share" when loading fails and can try again', async () => {
    api.fetchDevelopments.mockRejectedValueOnce(new Error('offline'));
    const user = userEvent.setup();
    renderWithTexts(<MonitorShareButton monitorId="m1" monitorTitle="Watch" />);
    await user.click(screen.getByRole('button', { name: 'Share' }));
    await user.click(screen.getByRole('menuitem', { name: 'Last 5 developments' }));
    await waitFor(() => expect(toastShown()).toEqual({ type: 'error', message: 'Could not share' }));
    expect(screen.getByRole('menuitem', { name: 'Last 5 developments' })).toBeEnabled();
  });
});

describe('NotificationShareButton', () => {
  const item: NotificationItem = {
    id: 'n1',
    alertId: '',
    title: 'Plant fire',
    body: '',
    monitorId: 'm1',
    monitorTitle: 'Watch',
    notificationKind: 'development',
    developmentEvent: 'created',
    createdAt: '',
    readAt: null,
    sourceDisplayName: 'Reuters',
  };

  it('stays disabled while its preview is open and reports the end once it closes', async () => {
    const user = userEvent.setup();
    const done = vi.fn();
    renderWithTexts(<NotificationShareButton item={item} onDone={done} />);
    const button = screen.getByRole('button', { name: 'Share' });
    await user.click(button);
    const preview = screen.getByRole('dialog', { name: 'Share preview' });
    expect(preview).toHaveTextContent('Plant fire');
    // Without a creation time the sources block shows no time at all, not a dash.
    expect(within(preview).getByText('Reuters').nextElementSibling).toBeNull();
    expect(preview).not.toHaveTextContent('—');
    expect(button).toBeDisabled();
    expect(done).not.toHaveBeenCalled();
    await user.keyboard('{Escape}');
    expect(button).toBeEnabled();
    await waitFor(() => expect(done).toHaveBeenCalledTimes(1));
  });
});
