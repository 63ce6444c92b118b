// What a new notification does in the desktop shell, by where the window is.
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { resetDesktopBridgeStateForTests } from '../../foundation/desktop/bridgeState';
import { installFakeShell, removeFakeShell, type FakeShell } from '../../foundation/desktop/__tests__/fakeShell';
import { BACKGROUND_ALERT_MS, deliverToDesktop, FOREGROUND_ALERT_MS } from '../runtime/desktopDelivery';
import { useInAppAlertStore } from '../stores/useInAppAlertStore';
import { useNotificationUnreadStore } from '../stores/useNotificationUnreadStore';

let shell: FakeShell;

beforeEach(() => {
  resetDesktopBridgeStateForTests();
  shell = installFakeShell();
  vi.useFakeTimers({ now: 1_000_000, toFake: ['Date'] });
});

afterEach(async () => {
  await new Promise((resolve) => setTimeout(resolve, 20)); // the toast and flash calls begun without waiting
  removeFakeShell();
  useInAppAlertStore.getState().dismissAll();
  vi.useRealTimers();
});

const payload = { notificationId: 'n1', title: 'Strike at the port', body: 'Cranes idle', createdAt: '2026-01-01T00:00:00Z' };

it.each([
  ['hidden', { visible: false, focused: false }, {}, 3, BACKGROUND_ALERT_MS, [{ unreadCount: 3 }]],
  ['hidden with nothing unread', { visible: false, focused: false }, {}, 0, BACKGROUND_ALERT_MS, [{ unreadCount: 1 }]],
  ['visible but not focused', { visible: true, focused: false }, {}, 2, BACKGROUND_ALERT_MS, [{ unreadCount: 2 }]],
  ['in front', { visible: true, focused: true }, {}, 3, FOREGROUND_ALERT_MS, []],
  ['in front and replayed', { visible: true, focused: true }, { replayed: true }, 3, BACKGROUND_ALERT_MS, [{ unreadCount: 3 }]],
  ['in front, replayed not exactly true', { visible: true, focused: true }, { replayed: 'yes' }, 3, FOREGROUND_ALERT_MS, []],
])('%s', async (_name, window, extra, unread, lifetime, flashes) => {
  shell.answer('plugin:window|is_visible', window.visible);
  shell.answer('plugin:window|is_focused', window.focused);
  useNotificationUnreadStore.setState({ count: unread });

  await deliverToDesktop({ ...payload, ...extra });
  await new Promise((resolve) => setTimeout(resolve, 20));

  expect(useInAppAlertStore.getState().alerts).toEqual([
    expect.objectContaining({ id: 'n1:1000000', notificationId: 'n1', expiresAt: 1_000_000 + lifetime }),
  ]);
  expect(shell.callsOf('show_desktop_toast')).toEqual([
    { title: 'Strike at the port', body: 'Cranes idle', notificationId: 'n1' },
  ]);
  expect(shell.callsOf('flash_desktop_tray')).toEqual(flashes);
  expect(shell.callsOf('request_desktop_user_attention')).toHaveLength(flashes.length);
});

// The flash goes on until the user comes back. One asked for because the window was away ends at
// once when the user was back by the time it was asked for; a replayed one in front goes on.
it.each([
  { name: 'away throughout', focusedAtEachLook: [false, false], extra: {}, cleared: false },
  { name: 'away at first, back as the flash is asked for', focusedAtEachLook: [false, true], extra: {}, cleared: true },
  { name: 'in front and replayed', focusedAtEachLook: [true, true], extra: { replayed: true }, cleared: false },
])('$name: the attention is cleared after the flash: $cleared', async ({ focusedAtEachLook, extra, cleared }) => {
  const looks = [...focusedAtEachLook];
  shell.answer('plugin:window|is_visible', true);
  shell.answer('plugin:window|is_focused', () => looks.shift() ?? focusedAtEachLook[focusedAtEachLook.length - 1]);

  await deliverToDesktop({ ...payload, ...extra });
  await new Promise((resolve) => setTimeout(resolve, 20));

  const commands = shell.commands();
  expect(commands).toContain('flash_desktop_tray');
  const clearedAt = commands.indexOf('clear_desktop_user_attention');
  expect(clearedAt !== -1).toBe(cleared);
  if (cleared) expect(clearedAt).toBeGreaterThan(commands.indexOf('flash_desktop_tray'));
});

it('sends text for a title or body that is not text', async () => {
  await deliverToDesktop({ notificationId: 'n2', title: 42, body: null });
  await new Promise((resolve) => setTimeout(resolve, 20));
  expect(shell.callsOf('show_desktop_toast')).toEqual([{ title: '', body: '', notificationId: 'n2' }]);
});

it('delivers nothing once the session that heard the event is gone', async () => {
  await deliverToDesktop(payload, () => false);
  expect(useInAppAlertStore.getState().alerts).toEqual([]);
  expect(shell.callsOf('show_desktop_toast')).toEqual([]);
});
