// A toast is told on the page where it is raised, or not at all. An update that fails while the
// user is on the sign-in page says so there, and once its time is over it never turns up on the
// first page after the user signs in.
import { act, cleanup, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { apiClient } from '../../foundation/api/apiClient';
import { useTimerFakes } from '../../foundation/auth/__tests__/authTestKit';
import { releaseGuestPages } from '../../foundation/auth/signInHold';
import { registerLandingResolver } from '../../foundation/auth/landingRoute';
import { installFakeShell, removeFakeShell } from '../../foundation/desktop/__tests__/fakeShell';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { renderWithTexts } from '../../foundation/ui/__tests__/renderWithTexts';
import { DEFAULT_TOAST_DURATION, useToastStore } from '../../foundation/ui/toastStore';
import { notificationRuntime } from '../../notifications/runtime/notificationRuntime';
import { AppRoot } from '../AppRoot';

const SIGNED_IN = {
  access_token: 'token-demo',
  user: { id: 'u-1', email: 'demo@quorvel.test', username: 'demo', role: 'user', timeZone: 'UTC', locale: 'en' },
};

vi.mock('../../foundation/clientUpdate/clientUpdateApi', () => ({
  fetchClientUpdate: async () => ({ status: 'soft', latestVersion: '2.0.0' }),
}));
vi.mock('../../foundation/auth/authApi', async (original) => ({
  ...(await original<typeof import('../../foundation/auth/authApi')>()),
  loginWithPassword: async () => SIGNED_IN,
}));
// The realtime channel is not part of this walk.
vi.mock('../../notifications/runtime/notificationSocket', () => ({
  getNotificationSocket: () => ({ start: () => undefined, stop: () => undefined, isStarted: () => false }),
}));

const FAILED = 'Update failed. Try again or open the download page.';
const originalAdapter = apiClient.defaults.adapter;
let takeBackLanding = () => {};
let restoreTimers = () => {};

beforeEach(() => {
  window.localStorage.clear();
  useSessionStore.setState({ token: null, user: null, impersonation: false });
  releaseGuestPages();
  useToastStore.getState().hide();
  const shell = installFakeShell();
  shell.fail('plugin:updater|check', 'updater: the release manifest cannot be reached');
  takeBackLanding = registerLandingResolver(async () => '/app/home');
  // The pages' own requests stay unanswered: the first page after signing in shows its loading state.
  apiClient.defaults.adapter = () => new Promise(() => undefined);
  restoreTimers = useTimerFakes();
});

afterEach(async () => {
  cleanup();
  notificationRuntime.stop();
  await act(async () => vi.advanceTimersByTimeAsync(0));
  restoreTimers();
  takeBackLanding();
  apiClient.defaults.adapter = originalAdapter;
  removeFakeShell();
});

/** The toast's alert: an alert outside the update dialog, which writes the failure into its own line. */
const toastAlerts = () => screen.queryAllByRole('alert').filter((alert) => !alert.closest('[role="dialog"]'));

it('an update failure on the sign-in page is told there, and gone from the first page after signing in', async () => {
  const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
  renderWithTexts(
    <MemoryRouter initialEntries={['/login']}>
      <AppRoot />
    </MemoryRouter>,
  );

  const dialog = await screen.findByRole('dialog', { name: 'Update available' });
  await user.click(within(dialog).getByRole('button', { name: 'Update' }));
  await within(dialog).findByText(FAILED);
  expect(toastAlerts()).toHaveLength(1);
  expect(toastAlerts()[0]).toHaveTextContent(FAILED);
  // The backdrop puts a failed soft update off.
  await user.click(screen.getByRole('button', { name: 'Later' }));
  expect(screen.queryByRole('dialog')).toBeNull();

  await act(async () => vi.advanceTimersByTime(DEFAULT_TOAST_DURATION));
  expect(toastAlerts()).toEqual([]);

  await user.type(screen.getByRole('textbox', { name: 'Email' }), SIGNED_IN.user.email);
  await user.type(screen.getByLabelText('Password', { exact: false }), 'quorvel-demo');
  await user.click(screen.getByRole('button', { name: 'Sign in' }));

  expect(await screen.findByRole('navigation', { name: 'Primary navigation' })).toBeInTheDocument();
  expect(useSessionStore.getState().token).toBe(SIGNED_IN.access_token);
  expect(toastAlerts()).toEqual([]);
  expect(screen.queryByText(FAILED)).toBeNull();
});
