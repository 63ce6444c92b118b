import { act, cleanup, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../../../foundation/__tests__/deferred';
import { expectBusy } from '../../../foundation/ui/__tests__/expectBusy';
import { renderWithTexts } from '../../../foundation/ui/__tests__/renderWithTexts';
import { useToastStore } from '../../../foundation/ui/toastStore';
import type { NotificationItem } from '../../../notifications/api/notificationTypes';
import { pushLayer } from '../../../foundation/ui/overlayStack';
import { menuKeyTarget, type MenuKey } from '../menuKeys';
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

/** A choice that can be taken: neither disabled nor busy with a pick. */
const expectFree = (choice: HTMLElement) => {
  expect(choice).toBeEnabled();
  expect(choice).not.toHaveAttribute('aria-busy');
};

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

describe('menuKeyTarget', () => {
  // Choices as letters: lower case enabled, upper case disabled. The focus on the menu itself is -1.
  const enabledOf = (choices: string) => [...choices].map((choice) => choice === choice.toLowerCase());
  it.each<[string, number, MenuKey, number | null]>([
    ['abc', 0, 'ArrowDown', 1],
    ['abc', 2, 'ArrowDown', 0],
    ['abc', 0, 'ArrowUp', 2],
    ['aBc', 0, 'ArrowDown', 2],
    ['aBc', 2, 'ArrowUp', 0],
    ['aB', 0, 'ArrowDown', 0],
    ['Abc', 1, 'ArrowUp', 2],
    ['ABc', 2, 'Home', 2],
    ['aBC', 0, 'End', 0],
    ['abC', 2, 'End', 1],
    ['Abc', -1, 'ArrowDown', 1],
    ['abC', -1, 'ArrowUp', 1],
    ['AB', -1, 'ArrowDown', null],
    ['', -1, 'Home', null],
  ])('in "%s" from %i, %s goes to %s', (choices, current, key, target) => {
    expect(menuKeyTarget(enabledOf(choices), current, key)).toBe(target);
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
    expectFree(screen.getByRole('menuitem', { name: 'Last 5 developments' }));
  });

  it('keeps the keyboard on the choice whose pick loads, the other one disabled meanwhile', async () => {
    const held = deferred<unknown>();
    api.fetchDevelopments.mockReturnValueOnce(held.promise);
    const user = userEvent.setup();
    renderWithTexts(<MonitorShareButton monitorId="m1" monitorTitle="Watch" />);
    await user.click(screen.getByRole('button', { name: 'Share' }));
    await waitFor(() => expect(api.fetchMonitorIntelligence).toHaveBeenCalled());
    const pick = screen.getByRole('menuitem', { name: 'Last 5 developments' });
    pick.focus();
    await user.keyboard('{Enter}');
    expectBusy(pick);
    expect(pick).toHaveFocus();
    expect(screen.getByRole('menuitem', { name: 'Weekly brief' })).toBeDisabled();
    await user.keyboard('{Enter}');
    expect(api.fetchDevelopments).toHaveBeenCalledTimes(1);

    await act(async () => held.resolve({ items: [], total: 0 }));
    expectFree(pick);
    expect(pick).toHaveFocus();
  });
});

describe('MonitorShareButton and an overlay opened while a pick loads', () => {
  const items = [{ id: 'd1', title: 'Development one' }];
  const openAnotherLayer = () => pushLayer({ escape: { current: null }, panel: null });

  it.each([
    ['still open when the answer comes, opens no preview; the menu is free again', true],
    ['closed again before the answer comes, lets the preview open', false],
  ])('an overlay %s', async (_name, stillOpen) => {
    const held = deferred<unknown>();
    api.fetchDevelopments.mockReturnValueOnce(held.promise);
    const user = userEvent.setup();
    renderWithTexts(<MonitorShareButton monitorId="m1" monitorTitle="Watch" />);
    await user.click(screen.getByRole('button', { name: 'Share' }));
    await user.click(screen.getByRole('menuitem', { name: 'Last 5 developments' }));
    const close = openAnotherLayer();
    try {
      if (!stillOpen) close();
      await act(async () => held.resolve({ items, total: 1 }));
      if (stillOpen) {
        await waitFor(() => expectFree(screen.getByRole('menuitem', { name: 'Last 5 developments' })));
        expect(screen.queryByRole('dialog', { name: 'Share preview' })).toBeNull();
      } else {
        expect(await screen.findByRole('dialog', { name: 'Share preview' })).toHaveTextContent('Development one');
      }
    } finally {
      close();
    }
  });
});

describe('MonitorShareButton given another monitor', () => {
  const TITLES: Record<string, string> = { a: 'Grid storage', b: 'Port congestion' };
  const button = (id: string) => <MonitorShareButton monitorId={id} monitorTitle={TITLES[id]} />;
  const never = () => new Promise<never>(() => undefined);
  const menuItem = (name: string) => screen.getByRole('menuitem', { name });

  // [pick, how the button moves on, how the held answer ends]: the pick opens no preview and shows
  // no toast, and the menu of the monitor now shown is free at once.
  const moves = ['is given another monitor', 'goes away'] as const;
  const endings = ['arrives', 'fails'] as const;
  const cases = (['Last 5 developments', 'Weekly brief'] as const).flatMap((pick) =>
    moves.flatMap((move) => endings.map((ending) => [pick, move, ending] as const)),
  );

  it.each(cases)('a "%s" pick still out when the button %s, whose answer then %s, shows nothing', async (pick, move, ending) => {
    const held = deferred<unknown>();
    if (pick === 'Weekly brief') api.fetchMonitorIntelligence.mockReturnValueOnce(held.promise).mockImplementation(never);
    else api.fetchMonitorIntelligence.mockImplementation(never);
    api.fetchDevelopments.mockReturnValueOnce(held.promise).mockImplementation(never);
    const user = userEvent.setup();
    const view = renderWithTexts(button('a'));
    await user.click(screen.getByRole('button', { name: 'Share' }));
    await user.click(menuItem(pick));
    expectBusy(menuItem(pick));

    if (move === 'goes away') view.unmount();
    else {
      view.rerender(button('b'));
      await waitFor(() => expectFree(menuItem('Last 5 developments')));
    }
    await act(async () => {
      if (ending === 'fails') held.reject(new Error('offline'));
      else held.resolve(pick === 'Weekly brief' ? { monitorId: 'a', weeklyBrief: ['The brief of A.'] } : { items: [{ id: 'd1', title: 'A development of A' }], total: 1 });
    });

    expect(screen.queryByRole('dialog')).toBeNull();
    expect(toastShown()).toBeNull();
    // Nothing more was asked for the monitor left behind.
    expect(api.fetchMonitorIntelligence.mock.calls.filter(([id]) => id === 'a')).toHaveLength(1);
  });

  it('drops the brief it held for the previous monitor, whose emptiness no longer disables the item', async () => {
    api.fetchMonitorIntelligence.mockResolvedValueOnce({ monitorId: 'a', weeklyBrief: [] }).mockImplementation(never);
    const user = userEvent.setup();
    const view = renderWithTexts(button('a'));
    await user.click(screen.getByRole('button', { name: 'Share' }));
    await waitFor(() => expect(menuItem('Weekly brief')).toBeDisabled());
    view.rerender(button('b'));
    expect(menuItem('Weekly brief')).toBeEnabled();
    expect(api.fetchMonitorIntelligence).toHaveBeenLastCalledWith('b', '?recentHours=2160&briefProfile=weekly_rolling');
  });

  it.each([
    ['asks again and shares the brief that is its own', { monitorId: 'a', weeklyBrief: ['The brief of A.'] }, 'The brief of A.'],
    ['shares nothing when the next answer names another monitor too', { monitorId: 'z', weeklyBrief: ['Not this one.'] }, null],
  ])('takes a brief naming another monitor for none: the item stays enabled, and a pick %s', async (_name, next, shared) => {
    api.fetchMonitorIntelligence.mockResolvedValueOnce({ monitorId: 'z', weeklyBrief: [] }).mockResolvedValueOnce(next);
    const user = userEvent.setup();
    renderWithTexts(button('a'));
    await user.click(screen.getByRole('button', { name: 'Share' }));
    await waitFor(() => expect(api.fetchMonitorIntelligence).toHaveBeenCalledTimes(1));
    expect(menuItem('Weekly brief')).toBeEnabled();
    await user.click(menuItem('Weekly brief'));
    if (shared) expect(await screen.findByRole('dialog', { name: 'Share preview' })).toHaveTextContent(shared);
    else {
      await waitFor(() => expect(toastShown()).toEqual({ type: 'error', message: 'Could not share' }));
      expect(screen.queryByRole('dialog')).toBeNull();
    }
    expect(api.fetchMonitorIntelligence).toHaveBeenCalledTimes(2);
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

  it('stays busy while its preview is open, has the keyboard back and reports the end once it closes', async () => {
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
    expectBusy(button);
    expect(done).not.toHaveBeenCalled();
    await user.keyboard('{Escape}');
    expectFree(button);
    expect(button).toHaveFocus();
    await waitFor(() => expect(done).toHaveBeenCalledTimes(1));
  });
});
