// The runtime's life in the desktop shell against the real stand-in: starting twice, stopping,
// and a start/stop/start whose bridge answers slowly.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { registerNotificationOpener } from '../../foundation/desktop/bridgeHooks';
import { resetDesktopBridgeStateForTests } from '../../foundation/desktop/bridgeState';
import { installFakeShell, removeFakeShell, type FakeShell } from '../../foundation/desktop/__tests__/fakeShell';
import type { ShellIpc } from '../../foundation/desktop/shell/core';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import '../notificationsFeature';
import { DEVICE_HEARTBEAT_MS } from '../runtime/deviceRegistration';
import { notificationRuntime } from '../runtime/notificationRuntime';
import { useInAppAlertStore } from '../stores/useInAppAlertStore';
import { DEMO, eventually, startStandIn, type StandIn } from './standIn';

const ACTIVATED = 'desktop-notification-activated';
const HEARTBEAT = 'POST /api/devices/dev-1/heartbeat';

let service: StandIn;
let shell: FakeShell;
let token: string;
/** Where this test's lines of the service's request log begin. */
let since = 0;

beforeAll(async () => {
  service = await startStandIn();
});
afterAll(() => service.stop());

beforeEach(async () => {
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
  resetDesktopBridgeStateForTests();
  shell = installFakeShell();
  await service.control('POST', '/reset');
  const signedIn = await service.signIn(DEMO.email, DEMO.password);
  token = signedIn.token;
  useSessionStore.getState().setSession(token, signedIn.user);
  since = service.requests.length;
});

afterEach(async () => {
  notificationRuntime.stop();
  await useSessionStore.getState().clear();
  await new Promise((resolve) => setTimeout(resolve, 50)); // the attention clearing that stop began
  removeFakeShell();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** Makes the shell answer `commands` only after `ms`. */
function slowShell(commands: string[], ms: number): void {
  const ipc = (window as unknown as { __QUORVEL_IPC__: ShellIpc }).__QUORVEL_IPC__;
  const invoke = ipc.invoke.bind(ipc);
  ipc.invoke = (cmd, args) =>
    commands.includes(cmd) ? new Promise((resolve) => setTimeout(resolve, ms)).then(() => invoke(cmd, args)) : invoke(cmd, args);
}

const connections = () =>
  service.control<unknown[]>('GET', `/realtime/connections?token=${encodeURIComponent(token)}`);
const logged = () => service.requests.slice(since);
const heartbeats = () => logged().filter((line) => line.includes(HEARTBEAT)).length;
const registrations = () => logged().filter((line) => line.includes('POST /api/devices/register')).length;
const activeListeners = () => shell.callsOf('plugin:event|listen').length - shell.callsOf('plugin:event|unlisten').length;

async function settled(): Promise<void> {
  await eventually(async () => expect(await connections()).toHaveLength(1));
  await eventually(() => expect(registrations()).toBe(1));
  await eventually(() => expect(activeListeners()).toBe(1));
}

describe('runtime lifecycle in the shell', () => {
  it('a second start opens no second connection and registers the device once', async () => {
    await notificationRuntime.start();
    await notificationRuntime.start();
    await settled();
    expect(shell.callsOf('get_desktop_device_info')).toHaveLength(1);
    expect(await service.control('GET', `/devices?email=${DEMO.email}`)).toEqual([
      expect.objectContaining({ deviceId: 'dev-1', channel: 'desktop_ws' }),
    ]);
  });

  it('stopping ends the connection, the subscribers, the alerts, the heartbeat and the wiring', async () => {
    await notificationRuntime.start();
    await settled();
    const heard = vi.fn();
    notificationRuntime.subscribe(heard);
    useInAppAlertStore.getState().pushFromPayload({ notificationId: 'n1', title: 'Shown' });

    notificationRuntime.stop();
    notificationRuntime.stop();
    expect(notificationRuntime.isStarted()).toBe(false);
    expect(useInAppAlertStore.getState().alerts).toEqual([]);
    await eventually(async () => expect(await connections()).toHaveLength(0));
    await eventually(() => expect(activeListeners()).toBe(0));
    expect(shell.commands()).toContain('clear_desktop_user_attention');

    vi.advanceTimersByTime(DEVICE_HEARTBEAT_MS * 2);
    await service.control('POST', '/emit', { email: DEMO.email });
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(heartbeats()).toBe(0);
    expect(heard).not.toHaveBeenCalled();
  });

  it('start, stop and start with a slow bridge leave one listener, one heartbeat and one connection', async () => {
    slowShell(['get_desktop_device_info', 'plugin:event|listen'], 150);
    const opened: string[] = [];
    const unregisterOpener = registerNotificationOpener((id) => void opened.push(id));
    try {
      await notificationRuntime.start();
      notificationRuntime.stop();
      await notificationRuntime.start();
      await settled();
      await new Promise((resolve) => setTimeout(resolve, 400)); // the first start's late answers arrive

      expect(activeListeners()).toBe(1);
      expect(registrations()).toBe(1);
      shell.emit(ACTIVATED, { notificationId: 'n-7' });
      await eventually(() => expect(opened).toEqual(['n-7']));

      vi.advanceTimersByTime(DEVICE_HEARTBEAT_MS - 1);
      await new Promise((resolve) => setTimeout(resolve, 100));
      expect(heartbeats()).toBe(0);
      vi.advanceTimersByTime(1);
      await eventually(() => expect(heartbeats()).toBe(1));
      expect(await connections()).toHaveLength(1);
    } finally {
      unregisterOpener();
    }
  });

  it('bringing the window back clears the attention request and redraws the badge, until the runtime stops', async () => {
    await notificationRuntime.start();
    await settled();
    const clears = () => shell.callsOf('clear_desktop_user_attention').length;
    const before = clears();
    window.dispatchEvent(new Event('focus'));
    document.dispatchEvent(new Event('visibilitychange'));
    await eventually(() => expect(clears()).toBe(before + 2));
    await eventually(() => expect(shell.commands().at(-1)).toBe('set_desktop_unread_badge'));

    notificationRuntime.stop();
    await eventually(() => expect(clears()).toBe(before + 3));
    window.dispatchEvent(new Event('focus'));
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect(clears()).toBe(before + 3);
  });
});
