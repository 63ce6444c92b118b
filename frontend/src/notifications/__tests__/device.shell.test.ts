// Registering the shell's device: what is sent, and when nothing is.
import type { AxiosAdapter } from 'axios';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { apiClient } from '../../foundation/api/apiClient';
import { resetDesktopBridgeStateForTests } from '../../foundation/desktop/bridgeState';
import { installFakeShell, removeFakeShell, type FakeShell } from '../../foundation/desktop/__tests__/fakeShell';
import { DEVICE_HEARTBEAT_MS, registerCurrentDevice } from '../runtime/deviceRegistration';

let shell: FakeShell;
let warn: { mock: { calls: unknown[][] } };
const posted: string[] = [];
let failRegistration = false;
const originalAdapter = apiClient.defaults.adapter;

const adapter: AxiosAdapter = async (config) => {
  posted.push(`${config.method} ${config.url} ${config.data ?? ''}`.trim());
  const status = failRegistration && config.url === '/devices/register' ? 500 : 200;
  if (status !== 200) throw Object.assign(new Error('failed'), { response: { status, data: '{"message":"down"}' }, config });
  return { data: '{"code":200,"data":null}', status, statusText: 'OK', headers: {}, config };
};

beforeEach(() => {
  resetDesktopBridgeStateForTests();
  shell = installFakeShell();
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  posted.length = 0;
  failRegistration = false;
  apiClient.defaults.adapter = adapter;
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
});

afterEach(() => {
  apiClient.defaults.adapter = originalAdapter;
  removeFakeShell();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

it('registers the device and sends the first heartbeat exactly five minutes later', async () => {
  const heartbeat = await registerCurrentDevice(() => true);
  expect(posted).toEqual([
    'post /devices/register {"deviceId":"dev-1","platform":"windows","channel":"desktop_ws","appVersion":"1.2.3","osVersion":"windows","notificationEnabled":true}',
  ]);
  vi.advanceTimersByTime(DEVICE_HEARTBEAT_MS - 1);
  expect(posted).toHaveLength(1);
  vi.advanceTimersByTime(1);
  await vi.waitFor(() => expect(posted.slice(1)).toEqual(['post /devices/dev-1/heartbeat']));
  heartbeat?.stop();
  vi.advanceTimersByTime(DEVICE_HEARTBEAT_MS * 3);
  expect(posted).toHaveLength(2);
});

it.each([
  ['no device information', () => shell.answer('get_desktop_device_info', null), 'getDesktopDeviceInfo returned empty deviceId', 0],
  [
    'an empty device id',
    () => shell.answer('get_desktop_device_info', { deviceId: '', platform: 'windows', appVersion: '1', osVersion: 'windows' }),
    'getDesktopDeviceInfo returned empty deviceId',
    0,
  ],
  ['a failing shell', () => shell.fail('get_desktop_device_info'), 'registerCurrentDevice failed', 0],
  ['a failing registration', () => (failRegistration = true), 'registerCurrentDevice failed', 1],
])('with %s it warns and runs no heartbeat', async (_name, arrange, warning, requests) => {
  arrange();
  expect(await registerCurrentDevice(() => true)).toBeNull();
  expect(warn.mock.calls.map((call: unknown[]) => call[0])).toEqual([`[notificationRuntime] ${warning}`]);
  vi.advanceTimersByTime(DEVICE_HEARTBEAT_MS * 2);
  expect(posted).toHaveLength(requests);
});
