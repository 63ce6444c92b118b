import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { registerNotificationOpener } from '../bridgeHooks';
import { resetDesktopBridgeStateForTests } from '../bridgeState';
import { desktopBridge } from '../desktopBridge';
import { allocatePluginNotificationId } from '../notifications';
import { type FakeShell, failureText, installFakeShell, makePageNotification, removeFakeShell } from './fakeShell';

const ACTIVATED = 'desktop-notification-activated';
let shell: FakeShell;
let warn: ReturnType<typeof vi.spyOn>;
let opened: string[];
let unregisterOpener: () => void;

/** Lets work started by a click (loading page modules, shell calls, listener removal) run to its end. */
async function settle() {
  for (let i = 0; i < 10; i += 1) await new Promise((resolve) => setTimeout(resolve, 0));
}

function macosShell() {
  shell.answer('get_desktop_device_info', { deviceId: 'd', platform: 'macos', appVersion: '1', osVersion: 'macos' });
}

beforeEach(() => {
  resetDesktopBridgeStateForTests();
  shell = installFakeShell();
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  opened = [];
  unregisterOpener = registerNotificationOpener((id) => void opened.push(id));
});

afterEach(async () => {
  await settle(); // the permission request that showing starts without waiting
  unregisterOpener();
  removeFakeShell();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('plugin notification ids', () => {
  it('hands out 2147483647 as the largest id and then starts again at 1', () => {
    resetDesktopBridgeStateForTests({ nextPluginNotificationId: 2147483646 });
    expect([allocatePluginNotificationId('a'), allocatePluginNotificationId('b'), allocatePluginNotificationId('c')])
      .toEqual([2147483646, 2147483647, 1]);
  });

  it('keeps 200 mappings: an action for the dropped first id only focuses the window', async () => {
    macosShell();
    for (let n = 1; n <= 201; n += 1)
      expect(await desktopBridge.showDesktopNotification({ title: 't', body: 'b', notificationId: `n${n}` })).toBe(true);
    expect(shell.callsOf('plugin:notification|notify')[0]).toEqual({
      options: { id: 1, title: 't', body: 'b', extra: { notificationId: 'n1' }, autoCancel: true },
    });

    await desktopBridge.wireDesktopNotificationActions();
    const [channel] = shell.pluginActionChannels;
    shell.calls.length = 0;
    shell.deliver(channel, { actionId: 'default', id: 1, extra: {} });
    await settle();
    expect(shell.commands()).toEqual(['show_desktop_main_window']);
    expect(opened).toEqual([]);

    shell.deliver(channel, { actionId: 'default', id: 2, extra: {} });
    await settle();
    expect(opened).toEqual(['n2']);
    // The extra's id wins over the map.
    shell.deliver(channel, { actionId: 'default', id: 2, extra: { notificationId: 'from-extra' } });
    await settle();
    expect(opened).toEqual(['n2', 'from-extra']);
  });
});

describe('showing a notification', () => {
  it('on "windows" a failed toast goes to the page notification, never the plugin', async () => {
    const page = makePageNotification('granted');
    vi.stubGlobal('Notification', page.api);
    shell.fail('show_desktop_toast');
    expect(await desktopBridge.showDesktopNotification({ title: 'Wake', body: 'b', notificationId: 'n7' })).toBe(true);
    expect(shell.callsOf('show_desktop_toast')).toEqual([{ title: 'Wake', body: 'b', notificationId: 'n7' }]);
    expect(shell.callsOf('plugin:notification|notify')).toEqual([]);
    expect(page.shown.map(({ title, options }) => [title, options])).toEqual([['Wake', { body: 'b', tag: 'n7' }]]);
    expect(warn).toHaveBeenCalledWith('[desktopBridge] show_desktop_toast failed', failureText('show_desktop_toast'));

    // A click closes the page notification and opens the notification in the window.
    page.shown[0].instance.onclick?.();
    await settle();
    expect(page.shown[0].instance.closed).toBe(true);
    expect(opened).toEqual(['n7']);
  });

  it.each([
    ['the toast works', 'windows', undefined, 'granted', true, ['show_desktop_toast']],
    ['toast fails, page permission denied', 'windows', 'show_desktop_toast', 'denied', false, ['show_desktop_toast']],
    ['page notification first elsewhere', 'macos', undefined, 'granted', true, []],
    ['plugin after a refused page', 'macos', undefined, 'denied', true, ['plugin:notification|notify']],
    ['nothing works elsewhere', 'macos', 'plugin:notification|notify', 'denied', false, ['plugin:notification|notify']],
  ] as const)('%s', async (_name, platform, failing, permission, shown, shellWays) => {
    if (platform === 'macos') macosShell();
    if (failing) shell.fail(failing);
    vi.stubGlobal('Notification', makePageNotification(permission).api);
    expect(await desktopBridge.showDesktopNotification({ title: 't', body: 'b', notificationId: 'n' })).toBe(shown);
    const ways = shell.commands().filter((c) => c === 'show_desktop_toast' || c === 'plugin:notification|notify');
    expect(ways).toEqual(shellWays);
  });

  it('passes on a failure to learn the platform, and asks for it only once when learned', async () => {
    shell.fail('get_desktop_device_info');
    await expect(desktopBridge.showDesktopNotification({ title: 't', body: 'b', notificationId: 'n' })).rejects.toBe(
      failureText('get_desktop_device_info'),
    );
    shell.answer('get_desktop_device_info', { deviceId: 'd', platform: 'windows', appVersion: '1', osVersion: 'w' });
    await desktopBridge.showDesktopNotification({ title: 't', body: 'b', notificationId: 'n' });
    await desktopBridge.showDesktopNotification({ title: 't', body: 'b', notificationId: 'n' });
    expect(shell.callsOf('get_desktop_device_info')).toHaveLength(2);
  });
});

describe('notification permission', () => {
  it.each([
    ['granted', undefined, true],
    ['denied', undefined, false],
    ['default', true, true],
    ['default', false, false],
    ['something else', undefined, true], // the page's permission decides
  ])('native state %s (request answers %s) → %s', async (state, requested, expected) => {
    shell.answer('get_desktop_notification_permission_state', state);
    shell.answer('request_desktop_notification_permission', requested);
    vi.stubGlobal('Notification', makePageNotification('granted').api);
    expect(await desktopBridge.ensureDesktopNotificationPermission()).toBe(expected);
    expect(shell.callsOf('request_desktop_notification_permission')).toHaveLength(state === 'default' ? 1 : 0);
  });

  it.each([
    ['granted', 'granted', true],
    ['denied', 'denied', false],
    ['default', 'granted', true],
    ['default', 'denied', false],
    [null, null, false],
  ] as const)(
    'when the native commands fail, the page permission %s (after asking: %s) decides → %s',
    async (permission, afterRequest, expected) => {
      shell.fail('get_desktop_notification_permission_state');
      if (permission) vi.stubGlobal('Notification', makePageNotification(permission, afterRequest!).api);
      else vi.stubGlobal('Notification', undefined);
      expect(await desktopBridge.ensureDesktopNotificationPermission()).toBe(expected);
      expect(warn).toHaveBeenCalledExactlyOnceWith(
        '[desktopBridge] native notification permission failed, fallback to WebView',
        failureText('get_desktop_notification_permission_state'),
      );
    },
  );

  it('asks whether native notifications exist once per page; a failure counts as none', async () => {
    shell.fail('is_desktop_native_notification_available');
    vi.stubGlobal('Notification', makePageNotification('granted').api);
    expect(await desktopBridge.ensureDesktopNotificationPermission()).toBe(true);
    expect(await desktopBridge.ensureDesktopNotificationPermission()).toBe(true);
    expect(shell.callsOf('is_desktop_native_notification_available')).toHaveLength(1);
    expect(shell.callsOf('get_desktop_notification_permission_state')).toHaveLength(0);
    expect(warn).not.toHaveBeenCalled();
  });
});

describe('activation wiring', () => {
  it.each([
    ['without notificationId', {}],
    ['with an empty notificationId', { notificationId: '' }],
    ['with a numeric notificationId', { notificationId: 7 }],
    ['without a payload', null],
  ])('an activation event %s does nothing', async (_name, payload) => {
    await desktopBridge.wireDesktopNotificationActions();
    shell.calls.length = 0;
    shell.emit(ACTIVATED, payload);
    await settle();
    expect(shell.calls).toEqual([]);
    expect(opened).toEqual([]);
  });

  it('an activation brings the window forward, clears the attention request, then opens the notification', async () => {
    await desktopBridge.wireDesktopNotificationActions();
    shell.calls.length = 0;
    shell.emit(ACTIVATED, { notificationId: 'abc' });
    await settle();
    expect(shell.commands()).toEqual([
      'show_desktop_main_window',
      'clear_desktop_user_attention',
      'set_desktop_unread_badge',
    ]);
    expect(opened).toEqual(['abc']);
  });

  it('wiring twice, overlapping or not, registers one listener of each kind', async () => {
    const [first, second] = await Promise.all([
      desktopBridge.wireDesktopNotificationActions(),
      desktopBridge.wireDesktopNotificationActions(),
    ]);
    await desktopBridge.wireDesktopNotificationActions();
    expect(first).toBeTypeOf('function');
    expect(second).toBeTypeOf('function');
    expect(shell.callsOf('plugin:event|listen')).toEqual([
      { event: ACTIVATED, target: { kind: 'Any' }, handler: expect.any(Number) },
    ]);
    expect(shell.callsOf('plugin:notification|register_listener')).toEqual([
      { event: 'actionPerformed', handler: expect.any(Number) },
    ]);
    shell.emit(ACTIVATED, { notificationId: 'once' });
    await settle();
    expect(opened).toEqual(['once']);
  });

  it('after removal nothing opens; wiring again after a new sign-in opens each click once', async () => {
    const remove = await desktopBridge.wireDesktopNotificationActions();
    const [channel] = shell.pluginActionChannels;
    remove!();
    await settle();
    shell.emit(ACTIVATED, { notificationId: 'gone' });
    shell.deliver(channel, { id: 1, extra: { notificationId: 'gone' } });
    await settle();
    expect(opened).toEqual([]);
    // The plugin refuses to remove its listener: the registration is kept, inert.
    expect(shell.callsOf('plugin:notification|remove_listener')).toEqual([{ event: 'actionPerformed', channelId: channel }]);
    expect(shell.callsOf('plugin:event|unlisten')).toEqual([{ event: ACTIVATED, eventId: 1 }]);

    await desktopBridge.wireDesktopNotificationActions();
    expect(shell.callsOf('plugin:notification|register_listener')).toHaveLength(1);
    shell.emit(ACTIVATED, { notificationId: 'toast' });
    shell.deliver(channel, { id: 1, extra: { notificationId: 'plugin' } });
    await settle();
    expect(opened).toEqual(['toast', 'plugin']);
  });

  it('falls back to registerListener, and answers null with a warning when nothing registers', async () => {
    shell.fail('plugin:notification|register_listener');
    expect(await desktopBridge.wireDesktopNotificationActions()).toBeTypeOf('function');
    expect(shell.callsOf('plugin:notification|registerListener')).toHaveLength(1);

    resetDesktopBridgeStateForTests();
    shell.fail('plugin:event|listen');
    shell.fail('plugin:notification|registerListener');
    expect(await desktopBridge.wireDesktopNotificationActions()).toBeNull();
    expect(warn).toHaveBeenCalledExactlyOnceWith(
      '[desktopBridge] wire desktop-notification-activated failed',
      failureText('plugin:event|listen'),
    );
  });
});
