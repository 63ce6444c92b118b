import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetDesktopBridgeStateForTests } from '../bridgeState';
import { desktopBridge, isDesktopShell, openExternalUrl } from '../desktopBridge';
import { shellModules } from '../shellModules';
import { makePageNotification } from './fakeShell';

type Loader = keyof typeof shellModules;
const loaders = Object.keys(shellModules) as Loader[];

function setPageVisibility(state: DocumentVisibilityState) {
  Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
}

describe('in a browser', () => {
  beforeEach(() => {
    resetDesktopBridgeStateForTests();
    for (const name of loaders) vi.spyOn(shellModules, name);
    setPageVisibility('visible');
  });

  afterEach(() => {
    // No operation may have fetched one of the shell's page modules.
    for (const name of loaders) expect(shellModules[name], name).not.toHaveBeenCalled();
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
    for (const key of ['__QUORVEL__', '__QUORVEL_SHELL__', '__QUORVEL_IPC__'])
      delete (window as unknown as Record<string, unknown>)[key];
  });

  it.each([
    ['nothing injected', {}, false],
    ['the IPC object', { __QUORVEL_IPC__: {} }, true],
    ['the global API object', { __QUORVEL__: {} }, true],
    ['the shell flag', { __QUORVEL_SHELL__: true }, true],
    ['the shell flag as text', { __QUORVEL_SHELL__: 'true' }, false],
    ['a null IPC object', { __QUORVEL_IPC__: null }, false],
  ])('isDesktopShell with %s answers %s, asked afresh each call', (_name, globals, expected) => {
    expect(isDesktopShell()).toBe(false);
    Object.assign(window, globals);
    expect(isDesktopShell()).toBe(expected);
  });

  const neutral: Array<[string, () => unknown, unknown]> = [
    ['checkDesktopAppUpdate', () => desktopBridge.checkDesktopAppUpdate(), null],
    ['clearDesktopUserAttention', () => desktopBridge.clearDesktopUserAttention(), false],
    ['ensureDesktopAutostartDefault', () => desktopBridge.ensureDesktopAutostartDefault(), undefined],
    ['ensureDesktopNotificationPermission', () => desktopBridge.ensureDesktopNotificationPermission(), false],
    ['flashDesktopTray', () => desktopBridge.flashDesktopTray(3), false],
    ['focusDesktopMainWindow', () => desktopBridge.focusDesktopMainWindow(), false],
    ['getDesktopAutostartPreference', () => desktopBridge.getDesktopAutostartPreference(), false],
    ['getDesktopDeviceInfo', () => desktopBridge.getDesktopDeviceInfo(), null],
    ['getDesktopNotificationPermission', () => desktopBridge.getDesktopNotificationPermission(), 'unsupported'],
    ['getDesktopNotificationPermissionState', () => desktopBridge.getDesktopNotificationPermissionState(), 'unsupported'],
    ['isDesktopAppInForeground', () => desktopBridge.isDesktopAppInForeground(), true],
    ['isDesktopAutostartEnabled', () => desktopBridge.isDesktopAutostartEnabled(), false],
    ['isDesktopMainWindowVisible', () => desktopBridge.isDesktopMainWindowVisible(), true],
    ['quitDesktopApp', () => desktopBridge.quitDesktopApp(), undefined],
    ['relaunchDesktopApp', () => desktopBridge.relaunchDesktopApp(), undefined],
    ['requestDesktopUserAttention', () => desktopBridge.requestDesktopUserAttention(), false],
    ['secureStorageGet', () => desktopBridge.secureStorageGet('quorvel_auth'), null],
    ['secureStorageRemove', () => desktopBridge.secureStorageRemove('quorvel_auth'), false],
    ['secureStorageSet', () => desktopBridge.secureStorageSet('quorvel_auth', '{}'), false],
    ['setDesktopAutostart', () => desktopBridge.setDesktopAutostart(true), false],
    ['setDesktopAutostartPreference', () => desktopBridge.setDesktopAutostartPreference(true), false],
    ['setDesktopUnreadBadge', () => desktopBridge.setDesktopUnreadBadge(4), false],
    ['setDesktopWindowTheme', () => desktopBridge.setDesktopWindowTheme('light'), undefined],
    [
      'showDesktopNotification',
      () => desktopBridge.showDesktopNotification({ title: 't', body: 'b', notificationId: 'n1' }),
      false,
    ],
    ['wireDesktopNotificationActions', () => desktopBridge.wireDesktopNotificationActions(), null],
  ];

  it('covers every operation but the two share operations in the neutral table', () => {
    const covered = new Set([...neutral.map(([name]) => name), 'copySharePngToClipboard', 'saveSharePng']);
    expect(Object.keys(desktopBridge).sort()).toEqual([...covered].sort());
    expect(covered.size).toBe(27);
  });

  it.each(neutral)('%s answers its neutral value at once', async (_name, call, expected) => {
    const warn = vi.spyOn(console, 'warn');
    expect(await call()).toEqual(expected);
    expect(warn).not.toHaveBeenCalled();
  });

  it.each([
    ['copySharePngToClipboard', () => desktopBridge.copySharePngToClipboard('data:image/png;base64,AA==')],
    ['saveSharePng', () => desktopBridge.saveSharePng('data:image/png;base64,AA==', 'quorvel-share.png', 'Save')],
  ])('%s throws "not desktop"', async (_name, call) => {
    await expect(call()).rejects.toThrow(new Error('not desktop'));
  });

  it("follows the page's own view of visibility and notification permission", async () => {
    setPageVisibility('hidden');
    expect(await desktopBridge.isDesktopAppInForeground()).toBe(false);
    vi.stubGlobal('Notification', makePageNotification('denied').api);
    expect(desktopBridge.getDesktopNotificationPermission()).toBe('denied');
    // The native permission state is the shell's; a browser has none.
    expect(await desktopBridge.getDesktopNotificationPermissionState()).toBe('unsupported');
  });

  it.each([
    ['an empty text', '   ', null],
    ['a mail address', 'mailto:someone@example.com', null],
    ['a telephone address', 'tel:+4930123456', null],
    ['an in-app path', '/app', null],
    ['an ftp address', 'ftp://files.example.com/a', null],
    ['a javascript address', 'javascript:alert(1)', null],
    ['an https address with blanks around it', '  https://example.com/a?b=1  ', 'https://example.com/a?b=1'],
    ['an http address', 'http://example.com', 'http://example.com'],
  ])('openExternalUrl of %s', async (_name, url, opened) => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    expect(await openExternalUrl(url)).toBe(opened !== null);
    if (opened === null) expect(open).not.toHaveBeenCalled();
    else expect(open).toHaveBeenCalledExactlyOnceWith(opened, '_blank', 'noopener,noreferrer');
  });
});
