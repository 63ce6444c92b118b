// The shells' badge and the tray follow the one registered unread count.
import { act, cleanup, render } from '@testing-library/react';
import type { AxiosAdapter } from 'axios';
import { afterEach, beforeEach, expect, it } from 'vitest';
import { apiClient } from '../../foundation/api/apiClient';
import { resetDesktopBridgeStateForTests } from '../../foundation/desktop/bridgeState';
import { desktopBridge } from '../../foundation/desktop/desktopBridge';
import { installFakeShell, removeFakeShell, type FakeShell } from '../../foundation/desktop/__tests__/fakeShell';
import { useShellUnreadCount } from '../../foundation/frame/unreadCount';
import { normalizeSessionUser } from '../../foundation/session/authSession';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import '../notificationsFeature';
import { useNotificationUnreadStore } from '../stores/useNotificationUnreadStore';

let shell: FakeShell;
const originalAdapter = apiClient.defaults.adapter;
// The service counts 2 unread.
const service: AxiosAdapter = async (config) => ({
  data: '{"code":200,"data":{"count":2}}',
  status: 200,
  statusText: 'OK',
  headers: {},
  config,
});

function Badge() {
  return <span data-testid="count">{useShellUnreadCount()}</span>;
}

beforeEach(() => {
  resetDesktopBridgeStateForTests();
  shell = installFakeShell();
  apiClient.defaults.adapter = service;
  useSessionStore.setState({ token: 'tok', user: normalizeSessionUser({ id: 'u1', email: 'demo@quorvel.test', username: 'demo' }) });
  useNotificationUnreadStore.setState({ count: 0 });
});

afterEach(async () => {
  cleanup();
  await new Promise((resolve) => setTimeout(resolve, 20));
  removeFakeShell();
  apiClient.defaults.adapter = originalAdapter;
  useSessionStore.setState({ token: null, user: null });
});

it('shows the store count and sends every change to the tray badge', async () => {
  const view = render(<Badge />);
  expect(await view.findByText('2')).toBeInTheDocument();
  act(() => useNotificationUnreadStore.setState({ count: 5 }));
  expect(view.getByTestId('count').textContent).toBe('5');
  await new Promise((resolve) => setTimeout(resolve, 20));
  expect(shell.callsOf('set_desktop_unread_badge')).toEqual([{ count: 0 }, { count: 2 }, { count: 5 }]);
});

it('clearing the attention request re-sends the badge with the store count', async () => {
  useNotificationUnreadStore.setState({ count: 9 });
  await desktopBridge.clearDesktopUserAttention();
  expect(shell.callsOf('set_desktop_unread_badge')).toEqual([{ count: 9 }]);
});
