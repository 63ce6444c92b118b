import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { registerUnreadCountSource } from '../bridgeHooks';
import { resetDesktopBridgeStateForTests } from '../bridgeState';
import { desktopBridge, openExternalUrl } from '../desktopBridge';
import { shellModules } from '../shellModules';
import { type FakeShell, failureText, installFakeShell, removeFakeShell } from './fakeShell';

const STORE_OPTIONS = { autoSave: true, defaults: {} };
let shell: FakeShell;
let warn: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  resetDesktopBridgeStateForTests();
  shell = installFakeShell();
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  removeFakeShell();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('counts sent to the shell', () => {
  it.each([
    ['setDesktopUnreadBadge', -3, 'set_desktop_unread_badge', { count: 0 }],
    ['setDesktopUnreadBadge', 2.9, 'set_desktop_unread_badge', { count: 2 }],
    ['setDesktopUnreadBadge', Number.NaN, 'set_desktop_unread_badge', { count: 0 }],
    ['setDesktopUnreadBadge', Number.POSITIVE_INFINITY, 'set_desktop_unread_badge', { count: 0 }],
    ['setDesktopUnreadBadge', 5e12, 'set_desktop_unread_badge', { count: 2147483647 }],
    ['flashDesktopTray', 7.5, 'flash_desktop_tray', { unreadCount: 7 }],
    ['flashDesktopTray', -0.5, 'flash_desktop_tray', { unreadCount: 0 }],
  ] as const)('%s(%s) sends %s %o', async (operation, count, command, args) => {
    expect(await desktopBridge[operation](count)).toBe(true);
    expect(shell.callsOf(command)).toEqual([args]);
  });

  it('clearing the attention request re-sends the badge with the registered unread count', async () => {
    const unregister = registerUnreadCountSource({ read: () => 4, useCount: () => 4 });
    try {
      expect(await desktopBridge.clearDesktopUserAttention()).toBe(true);
      expect(shell.commands()).toEqual(['clear_desktop_user_attention', 'set_desktop_unread_badge']);
      expect(shell.callsOf('set_desktop_unread_badge')).toEqual([{ count: 4 }]);
    } finally {
      unregister();
    }
  });
});

describe('failures in the shell', () => {
  it.each([
    ['setDesktopUnreadBadge', () => desktopBridge.setDesktopUnreadBadge(1), 'set_desktop_unread_badge'],
    ['requestDesktopUserAttention', () => desktopBridge.requestDesktopUserAttention(), 'request_desktop_user_attention'],
    ['clearDesktopUserAttention', () => desktopBridge.clearDesktopUserAttention(), 'clear_desktop_user_attention'],
    ['flashDesktopTray', () => desktopBridge.flashDesktopTray(2), 'flash_desktop_tray'],
    ['setDesktopAutostart', () => desktopBridge.setDesktopAutostart(true), 'plugin:autostart|enable'],
  ])('%s warns "<name> failed" with the error and answers false', async (name, call, command) => {
    shell.fail(command);
    expect(await call()).toBe(false);
    expect(warn).toHaveBeenCalledExactlyOnceWith(`[desktopBridge] ${name} failed`, failureText(command));
  });

  it.each([
    ['isDesktopAutostartEnabled', () => desktopBridge.isDesktopAutostartEnabled(), 'plugin:autostart|is_enabled', false],
    ['isDesktopMainWindowVisible', () => desktopBridge.isDesktopMainWindowVisible(), 'plugin:window|is_visible', true],
    ['getDesktopAutostartPreference', () => desktopBridge.getDesktopAutostartPreference(), 'plugin:store|get', true],
    ['secureStorageGet', () => desktopBridge.secureStorageGet('quorvel_auth'), 'plugin:store|load', null],
    ['secureStorageSet after its save fails', () => desktopBridge.secureStorageSet('k', 'v'), 'plugin:store|save', false],
    ['secureStorageRemove', () => desktopBridge.secureStorageRemove('k'), 'plugin:store|delete', false],
    ['setDesktopWindowTheme', () => desktopBridge.setDesktopWindowTheme('light'), 'plugin:window|set_theme', undefined],
    [
      'getDesktopNotificationPermissionState',
      () => desktopBridge.getDesktopNotificationPermissionState(),
      'get_desktop_notification_permission_state',
      'unsupported',
    ],
  ])('%s answers its neutral value silently', async (_name, call, command, expected) => {
    shell.fail(command);
    expect(await call()).toEqual(expected);
    expect(warn).not.toHaveBeenCalled();
  });

  it.each([
    ['getDesktopDeviceInfo', () => desktopBridge.getDesktopDeviceInfo(), 'get_desktop_device_info'],
    ['checkDesktopAppUpdate', () => desktopBridge.checkDesktopAppUpdate(), 'plugin:updater|check'],
    ['relaunchDesktopApp', () => desktopBridge.relaunchDesktopApp(), 'plugin:process|restart'],
    ['quitDesktopApp', () => desktopBridge.quitDesktopApp(), 'plugin:process|exit'],
    ['copySharePngToClipboard', () => desktopBridge.copySharePngToClipboard('data:,'), 'copy_share_png_to_clipboard'],
    ['saveSharePng', () => desktopBridge.saveSharePng('data:,', 'quorvel-share.png', 'Save'), 'save_share_png'],
  ])('%s passes the shell error text on unchanged', async (_name, call, command) => {
    shell.fail(command);
    await expect(call()).rejects.toBe(failureText(command));
  });

  it('a page module that fails to load fails the operation that asked', async () => {
    vi.spyOn(shellModules, 'core').mockRejectedValue(new Error('chunk load failed'));
    expect(await desktopBridge.requestDesktopUserAttention()).toBe(false);
    expect(warn).toHaveBeenCalledWith('[desktopBridge] requestDesktopUserAttention failed', new Error('chunk load failed'));
  });
});

describe('share images', () => {
  it('sends the card and answers whether it was saved', async () => {
    shell.answer('save_share_png', false);
    await desktopBridge.copySharePngToClipboard('data:image/png;base64,AA==');
    expect(await desktopBridge.saveSharePng('data:image/png;base64,AA==', 'quorvel-share.png', 'Save card')).toBe(false);
    expect(shell.calls).toEqual([
      { cmd: 'copy_share_png_to_clipboard', args: { dataUrl: 'data:image/png;base64,AA==' } },
      {
        cmd: 'save_share_png',
        args: { dataUrl: 'data:image/png;base64,AA==', defaultName: 'quorvel-share.png', title: 'Save card' },
      },
    ]);
  });
});

describe('the main window', () => {
  it('falls back to the window calls when show_desktop_main_window fails, ignoring a failed unminimize', async () => {
    shell.fail('show_desktop_main_window');
    shell.fail('plugin:window|unminimize');
    expect(await desktopBridge.focusDesktopMainWindow()).toBe(true);
    expect(shell.calls).toEqual([
      { cmd: 'show_desktop_main_window', args: {} },
      { cmd: 'plugin:window|show', args: { label: 'main' } },
      { cmd: 'plugin:window|unminimize', args: { label: 'main' } },
      { cmd: 'plugin:window|set_focus', args: { label: 'main' } },
    ]);
    expect(warn).toHaveBeenCalledExactlyOnceWith(
      '[desktopBridge] show_desktop_main_window failed, fallback to WebView API',
      failureText('show_desktop_main_window'),
    );
  });

  it('answers false when the window calls fail too', async () => {
    shell.fail('show_desktop_main_window');
    shell.fail('plugin:window|set_focus');
    expect(await desktopBridge.focusDesktopMainWindow()).toBe(false);
    expect(warn).toHaveBeenLastCalledWith(
      '[desktopBridge] focusDesktopMainWindow failed',
      failureText('plugin:window|set_focus'),
    );
  });

  it.each([
    [true, true, 'visible', true],
    [true, false, 'visible', false],
    [false, true, 'visible', false],
    ['fails', true, 'hidden', false],
    ['fails', true, 'visible', true],
  ] as const)('in front when visible=%s and focused=%s (page %s) → %s', async (visible, focused, page, expected) => {
    Object.defineProperty(document, 'visibilityState', { value: page, configurable: true });
    if (visible === 'fails') shell.fail('plugin:window|is_visible');
    else shell.answer('plugin:window|is_visible', visible);
    shell.answer('plugin:window|is_focused', focused);
    expect(await desktopBridge.isDesktopAppInForeground()).toBe(expected);
  });

  it('sets the window theme on the window "main"', async () => {
    await desktopBridge.setDesktopWindowTheme('light');
    expect(shell.calls).toEqual([{ cmd: 'plugin:window|set_theme', args: { label: 'main', value: 'light' } }]);
  });
});

describe('launch at login', () => {
  const desktopFile = () => shell.files.get('quorvel-desktop.dat');

  it('with nothing stored: the preference reads true, and the default enables and stores true', async () => {
    expect(await desktopBridge.getDesktopAutostartPreference()).toBe(true);
    shell.calls.length = 0;
    await desktopBridge.ensureDesktopAutostartDefault();
    expect(shell.commands()).toEqual([
      'plugin:store|load',
      'plugin:store|get',
      'plugin:autostart|enable',
      'plugin:store|set',
      'plugin:store|save',
    ]);
    expect(shell.callsOf('plugin:store|load')).toEqual([{ path: 'quorvel-desktop.dat', options: STORE_OPTIONS }]);
    expect(desktopFile()?.get('autostart.enabled')).toBe(true);
  });

  it('with false stored: the default disables and stores nothing', async () => {
    await desktopBridge.setDesktopAutostartPreference(false);
    shell.calls.length = 0;
    await desktopBridge.ensureDesktopAutostartDefault();
    expect(shell.commands()).toEqual(['plugin:store|load', 'plugin:store|get', 'plugin:autostart|disable']);
    expect(desktopFile()?.get('autostart.enabled')).toBe(false);
    expect(await desktopBridge.getDesktopAutostartPreference()).toBe(false);
  });

  it('a refused choice warns, answers false and leaves the stored value', async () => {
    await desktopBridge.setDesktopAutostartPreference(true);
    shell.fail('plugin:autostart|disable');
    shell.calls.length = 0;
    expect(await desktopBridge.setDesktopAutostartPreference(false)).toBe(false);
    expect(shell.callsOf('plugin:store|set')).toEqual([]);
    expect(desktopFile()?.get('autostart.enabled')).toBe(true);
    expect(warn).toHaveBeenCalledExactlyOnceWith(
      '[desktopBridge] setDesktopAutostartPreference failed',
      failureText('plugin:autostart|disable'),
    );
  });

  it('a failing default warns once', async () => {
    shell.fail('plugin:autostart|enable');
    await desktopBridge.ensureDesktopAutostartDefault();
    expect(desktopFile()?.has('autostart.enabled')).toBe(false);
    expect(warn).toHaveBeenCalledExactlyOnceWith(
      '[desktopBridge] ensureDesktopAutostartDefault failed',
      failureText('plugin:autostart|enable'),
    );
  });
});

describe('the session file', () => {
  it('reads null for a key never set, and saves after every write and delete', async () => {
    expect(await desktopBridge.secureStorageGet('quorvel_auth')).toBeNull();
    expect(await desktopBridge.secureStorageSet('quorvel_auth', '{"token":"t"}')).toBe(true);
    expect(await desktopBridge.secureStorageGet('quorvel_auth')).toBe('{"token":"t"}');
    expect(await desktopBridge.secureStorageRemove('quorvel_auth')).toBe(true);
    expect(await desktopBridge.secureStorageGet('quorvel_auth')).toBeNull();
    // Each operation opens the file afresh.
    expect(shell.commands()).toEqual([
      'plugin:store|load', 'plugin:store|get',
      'plugin:store|load', 'plugin:store|set', 'plugin:store|save',
      'plugin:store|load', 'plugin:store|get',
      'plugin:store|load', 'plugin:store|delete', 'plugin:store|save',
      'plugin:store|load', 'plugin:store|get',
    ]);
    for (const args of shell.callsOf('plugin:store|load'))
      expect(args).toEqual({ path: 'quorvel-auth.dat', options: STORE_OPTIONS });
  });
});

describe('openExternalUrl in the shell', () => {
  it('hands the trimmed address to the link opener and never opens a tab', async () => {
    const open = vi.spyOn(window, 'open');
    expect(await openExternalUrl(' https://example.com/x ')).toBe(true);
    expect(shell.calls).toEqual([{ cmd: 'plugin:opener|open_url', args: { url: 'https://example.com/x' } }]);
    expect(open).not.toHaveBeenCalled();
  });

  it('warns and answers false when the opener fails', async () => {
    shell.fail('plugin:opener|open_url');
    expect(await openExternalUrl('https://example.com')).toBe(false);
    expect(warn).toHaveBeenCalledExactlyOnceWith(
      "[openExternalUrl] the shell's link opener failed",
      failureText('plugin:opener|open_url'),
    );
  });
});

describe('loading the page modules', () => {
  it('loads only the modules an operation needs, on its first run', async () => {
    const spies = Object.fromEntries(
      (Object.keys(shellModules) as Array<keyof typeof shellModules>).map((name) => [name, vi.spyOn(shellModules, name)]),
    );
    await desktopBridge.setDesktopUnreadBadge(1);
    expect(spies.core).toHaveBeenCalled();
    for (const name of ['event', 'window', 'store', 'autostart', 'opener', 'notification', 'updater', 'process'])
      expect(spies[name], name).not.toHaveBeenCalled();
    await desktopBridge.isDesktopMainWindowVisible();
    expect(spies.window).toHaveBeenCalled();
  });
});
