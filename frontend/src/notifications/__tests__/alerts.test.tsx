// The in-app alerts: the stack's rules and what a card shows and does.
import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useRef, useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { EnglishTexts } from '../../foundation/i18n/testTexts';
import { installOverlayLevels } from '../../foundation/ui/__tests__/overlayLevels';
import { Drawer } from '../../foundation/ui/Drawer';
import { keyboardStayed } from '../../foundation/ui/focusedElement';
import { pageHoldsKeyboard } from '../../foundation/ui/overlayStack';
import { useFocusLayer } from '../../foundation/ui/useFocusLayer';
import { InAppAlertStack } from '../components/InAppAlertStack';
import { useInAppAlertStore } from '../stores/useInAppAlertStore';
import { openNotification, registerNotificationNavigator, unregisterNotificationNavigator } from '../utils/openNotification';

const store = () => useInAppAlertStore.getState();
const push = (notificationId: string, fields: Record<string, unknown> = {}, lifetime?: number) =>
  store().pushFromPayload({ notificationId, title: `Title ${notificationId}`, ...fields }, lifetime);

function renderStack() {
  return render(
    <EnglishTexts>
      <InAppAlertStack />
    </EnglishTexts>,
  );
}

beforeEach(() => store().dismissAll());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  store().dismissAll();
});

describe('the alert store', () => {
  it('keeps the three newest, one per notification, the newest on top', () => {
    for (const id of ['a', 'b', 'c', 'd']) push(id);
    expect(store().alerts.map((alert) => alert.notificationId)).toEqual(['d', 'c', 'b']);
    push('c', { title: 'Again' });
    expect(store().alerts.map((alert) => [alert.notificationId, alert.title])).toEqual([
      ['c', 'Again'],
      ['d', 'Title d'],
      ['b', 'Title b'],
    ]);
  });

  it.each([
    [{ monitorTitle: ' Port watch ', body: 'Text' }, 'Port watch', 'info'],
    [{ body: '  Only a body ' }, 'Only a body', 'info'],
    [{ severity: 'high' }, '', 'high'],
  ])('an alert of %j has the monitor title %j and severity %j', (fields, monitorTitle, severity) => {
    vi.useFakeTimers({ now: 5000, toFake: ['Date'] });
    push('n', fields, 100);
    expect(store().alerts[0]).toMatchObject({ id: 'n:5000', monitorTitle, severity, expiresAt: 5100 });
  });
});

describe('the alert stack', () => {
  it('shows nothing without alerts, and drops an alert that expired before it mounted', () => {
    const { container } = renderStack();
    expect(screen.queryByRole('region')).toBeNull();
    expect(container).toBeEmptyDOMElement();
    vi.useFakeTimers({ now: 10_000 });
    act(() => {
      push('old', {}, 100);
      useInAppAlertStore.setState({ alerts: store().alerts.map((alert) => ({ ...alert, expiresAt: 9_000 })) });
      push('fresh', {}, 12_000);
    });
    act(() => vi.advanceTimersByTime(0));
    expect(screen.getAllByTestId('in-app-alert').map((card) => within(card).getByRole('heading').textContent)).toEqual([
      'Title fresh',
    ]);
    act(() => vi.advanceTimersByTime(12_000));
    expect(screen.queryByTestId('in-app-alert')).toBeNull();
  });

  it.each([
    ['a body equal to the title', { title: 'Strike', body: ' Strike ', monitorTitle: 'Port' }, 'New alert · Port', null],
    ['a body equal to the monitor title', { title: 'Strike', body: 'Port', monitorTitle: 'Port ' }, 'New alert · Port', null],
    ['no monitor title', { title: 'Strike', body: 'Cranes idle' }, 'New alert · Cranes idle', null],
    ['its own body', { title: 'Strike', body: 'Cranes idle', monitorTitle: 'Port' }, 'New alert · Port', 'Cranes idle'],
  ])('with %s', (_name, fields, badgeLine, body) => {
    renderStack();
    act(() => push('n', fields));
    const card = screen.getByRole('status');
    expect(within(card).getByText(badgeLine)).toBeInTheDocument();
    const texts = [...card.querySelectorAll('p')].map((p) => p.textContent);
    expect(texts).toEqual(body === null ? [badgeLine] : [badgeLine, body]);
  });

  it('shows markup in service text as text', () => {
    renderStack();
    act(() => push('n', { title: '<b>bold</b>', body: '<img src=x onerror=alert(1)>' }));
    expect(screen.getByRole('heading').textContent).toBe('<b>bold</b>');
    expect(document.querySelector('img')).toBeNull();
  });

  it('View dismisses and opens the notification; both dismiss controls only dismiss', async () => {
    const user = userEvent.setup();
    const navigate = vi.fn();
    registerNotificationNavigator(navigate);
    try {
      renderStack();
      act(() => {
        push('a/1');
        push('b');
        push('c');
      });
      expect(screen.getByRole('region', { name: 'Live notifications' })).toBeInTheDocument();
      const card = (title: string) => screen.getByText(title).closest('article') as HTMLElement;
      await user.click(within(card('Title a/1')).getByRole('button', { name: 'View' }));
      // The card took the keyboard's focus with it: the notification's page is asked to take it.
      expect(navigate).toHaveBeenCalledWith('/app/notifications/a%2F1', { focusNotification: 'a/1' });
      await user.click(within(card('Title b')).getAllByRole('button', { name: 'Dismiss' })[0]);
      await user.click(within(card('Title c')).getAllByRole('button', { name: 'Dismiss' })[1]);
      expect(store().alerts).toEqual([]);
      expect(navigate).toHaveBeenCalledTimes(1);
    } finally {
      unregisterNotificationNavigator();
    }
  });
});

describe('the keyboard when an alert goes', () => {
  function renderPageWithStack() {
    return render(
      <EnglishTexts>
        <main tabIndex={-1}>
          <input aria-label="Search" />
        </main>
        <InAppAlertStack />
      </EnglishTexts>,
    );
  }

  const card = (id: string) => screen.getByText(`Title ${id}`).closest('article') as HTMLElement;
  // The close button, then View, then Dismiss.
  const controls = (id: string) => within(card(id)).getAllByRole('button');

  const search = () => screen.getByRole('textbox', { name: 'Search' });

  it.each([
    // what, alerts pushed (the newest shows on top), the alert dismissed, its control pressed → focus
    ['the same control of the next alert', ['a', 'b', 'c'], 'b', 2, () => controls('a')[2]],
    ['the same control of the one before, from the lowest', ['a', 'b', 'c'], 'a', 0, () => controls('b')[0]],
    ['where the keyboard came from, from the last', ['a'], 'a', 2, search],
  ])('a dismissal by keyboard moves it to %s', async (_, pushed, gone, control, expected) => {
    const user = userEvent.setup();
    renderPageWithStack();
    act(() => pushed.forEach((id) => push(id)));
    search().focus();
    await user.tab();
    expect(controls(pushed.at(-1)!)[0]).toHaveFocus();
    controls(gone)[control].focus();
    await user.keyboard('{Enter}');
    expect(store().alerts.map((alert) => alert.notificationId)).toEqual(pushed.filter((id) => id !== gone).reverse());
    expect(expected()).toHaveFocus();
  });

  it.each([
    ['where the keyboard came from', true, search],
    ["the page's main region, the keyboard having come from nowhere", false, () => screen.getByRole('main')],
  ])('an alert that runs out under the keyboard hands it to %s', (_, fromField, expected) => {
    vi.useFakeTimers();
    renderPageWithStack();
    act(() => push('a', {}, 12_000));
    if (fromField) search().focus();
    controls('a')[1].focus();
    act(() => vi.advanceTimersByTime(12_000));
    expect(screen.queryByTestId('in-app-alert')).toBeNull();
    expect(expected()).toHaveFocus();
  });
});

describe('alerts and the layers', () => {
  /** A page whose article opens in a drawer, as the reader does, and a dialog nothing dismisses. */
  function Page({ closeReader, forced = false }: { closeReader: () => void; forced?: boolean }) {
    const [reading, setReading] = useState(false);
    const forcedPanel = useRef<HTMLDivElement>(null);
    useFocusLayer(forcedPanel, forced);
    return (
      <EnglishTexts>
        <main tabIndex={-1}>
          <button type="button" onClick={() => setReading(true)}>
            Open article
          </button>
        </main>
        <Drawer
          open={reading}
          title="Read article"
          onClose={() => {
            closeReader();
            setReading(false);
          }}
        >
          <button type="button">Translate</button>
        </Drawer>
        {forced && (
          <div ref={forcedPanel} role="dialog" aria-label="Update required" tabIndex={-1}>
            <button type="button">Update</button>
          </div>
        )}
        <InAppAlertStack />
      </EnglishTexts>
    );
  }

  let removeLevels = () => {};
  const navigate = vi.fn();
  beforeEach(() => {
    removeLevels = installOverlayLevels();
    navigate.mockReset();
    registerNotificationNavigator(navigate);
  });
  afterEach(() => {
    cleanup();
    removeLevels();
    unregisterNotificationNavigator();
  });

  it('block no page key, stay within reach over the reader, and View closes it and hands the keyboard to the page that opens', async () => {
    const user = userEvent.setup();
    const closeReader = vi.fn();
    render(<Page closeReader={closeReader} />);
    act(() => push('n7'));
    expect(pageHoldsKeyboard()).toBe(true);

    await user.click(screen.getByRole('button', { name: 'Open article' }));
    const reader = screen.getByRole('dialog', { name: 'Read article' });
    const reached: string[] = [];
    for (let press = 0; press < 6; press += 1) {
      await user.tab();
      reached.push(`${reader.contains(document.activeElement) ? 'reader' : 'alert'} ${document.activeElement?.textContent || document.activeElement?.getAttribute('aria-label')}`);
    }
    expect(reached).toEqual(['reader Close', 'reader Translate', 'alert Dismiss', 'alert View', 'alert Dismiss', 'reader Close']);

    await user.tab({ shift: true });
    await user.tab({ shift: true });
    expect(document.activeElement).toHaveTextContent('View');
    await user.keyboard('{Enter}');
    expect(navigate).toHaveBeenCalledWith('/app/notifications/n7', { focusNotification: 'n7' });
    expect(closeReader).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('dialog')).toBeNull();
    // Not back on the link that opened the reader: the keyboard is on nothing, for the opened
    // notification's headline to take.
    expect(screen.getByRole('button', { name: 'Open article' })).not.toHaveFocus();
    expect(keyboardStayed(null)).toBe(true);
  });

  it('close the reader that had the keyboard when a toast opens a notification, and leave the keyboard on the page', async () => {
    const user = userEvent.setup();
    const closeReader = vi.fn();
    render(<Page closeReader={closeReader} />);
    await user.click(screen.getByRole('button', { name: 'Open article' }));
    await user.tab();
    expect(screen.getByRole('dialog', { name: 'Read article' })).toContainElement(document.activeElement as HTMLElement);
    act(() => openNotification('n9'));
    expect(closeReader).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByRole('main')).toHaveFocus();
  });

  it('leave a layer that nothing dismisses open, with the keyboard in it', async () => {
    const user = userEvent.setup();
    const closeReader = vi.fn();
    render(<Page closeReader={closeReader} forced />);
    const forced = screen.getByRole('dialog', { name: 'Update required' });
    await user.tab();
    expect(screen.getByRole('button', { name: 'Update' })).toHaveFocus();
    act(() => openNotification('n8'));
    expect(navigate).toHaveBeenCalledWith('/app/notifications/n8');
    expect(forced).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Update' })).toHaveFocus();
  });
});

