// Where a sign-in lands: the way back after a 401 travels through the sign-in address, and
// the final navigation wins over the guest guard, with no other route loading in between.
import { act, cleanup, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useLayoutEffect } from 'react';
import { useLocation } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { signInRedirectTarget } from '../../api/unauthorized';
import { GuestOnly } from '../../frame/guards';
import { registerLandingResolver } from '../landingRoute';
import { i18n, translate } from '../../i18n/i18n';
import { useSessionStore } from '../../session/useSessionStore';
import { LoginPage } from '../LoginPage';
import { signInReturnPath } from '../returnPath';
import { Route, SIGNED_IN, renderRoutes, resetAuthState } from './authTestKit';
import { expectBusy } from '../../ui/__tests__/expectBusy';

const api = vi.hoisted(() => ({
  loginWithPassword: vi.fn(),
  loginWithCode: vi.fn(),
  sendLoginCode: vi.fn(),
}));
vi.mock('../authApi', () => api);

type User = ReturnType<typeof userEvent.setup>;

/** Every signed-in page that started to load, in order. */
let loaded: string[] = [];

function AppPage() {
  const location = useLocation();
  // Recorded as the location is committed, so a page found on screen is already a visit.
  useLayoutEffect(() => {
    loaded.push(location.pathname + location.search);
  }, [location]);
  return <p data-testid="app-page">{location.pathname}</p>;
}

function renderSignIn(entry: string | { pathname: string; search?: string; state?: unknown }) {
  return renderRoutes(
    <>
      <Route path="/login" element={<GuestOnly><LoginPage /></GuestOnly>} />
      <Route path="/app/*" element={<AppPage />} />
    </>,
    [entry],
  );
}

async function signInWith(user: User, mode: 'password' | 'code') {
  if (mode === 'password') {
    await user.type(screen.getByRole('textbox', { name: translate('auth.email') }), 'demo@quorvel.test');
    await user.type(screen.getByLabelText(translate('auth.password'), { exact: false }), 'quorvel-demo');
  } else {
    await user.click(screen.getByRole('button', { name: translate('auth.otpMode') }));
    await user.type(screen.getByRole('textbox', { name: translate('auth.email') }), 'demo@quorvel.test');
    await user.type(screen.getByRole('textbox', { name: translate('auth.codeLabel') }), '123456');
  }
  await user.click(screen.getByRole('button', { name: translate('auth.login') }));
}

let unregister = () => {};

beforeEach(async () => {
  await resetAuthState();
  loaded = [];
  api.loginWithPassword.mockResolvedValue(SIGNED_IN);
  api.loginWithCode.mockResolvedValue(SIGNED_IN);
});

afterEach(() => {
  cleanup();
  unregister();
});

describe('the return path', () => {
  it.each([
    [{ from: '/app/notifications' }, '?from=%2Fapp%2Fme', '/app/notifications'],
    [null, '?from=%2Fapp%2Fmonitors%3Fmonitor%3Dabc', '/app/monitors?monitor=abc'],
    [{ from: '' }, '', '/app/monitors'],
    [null, '', '/app/monitors'],
  ])('router state %o with query %j asks for %s', (state, search, expected) => {
    expect(signInReturnPath(state, search)).toBe(expected);
  });

  it.each(['password', 'code'] as const)(
    'after a 401 on a monitor, signing in by %s returns to the same monitor',
    async (mode) => {
      const user = userEvent.setup();
      const landing = vi.fn(async (target?: string) => target ?? '/app/home');
      unregister = registerLandingResolver(landing);
      const address = signInRedirectTarget('/app/monitors', '?monitor=abc');
      expect(address).toBe('/login?from=%2Fapp%2Fmonitors%3Fmonitor%3Dabc');
      const [pathname, search] = (address ?? '').split('?');
      const routes = renderSignIn({ pathname, search: `?${search}` });

      await signInWith(user, mode);
      await screen.findByTestId('app-page');
      expect(landing).toHaveBeenCalledWith('/app/monitors?monitor=abc');
      expect(routes.current().path).toBe('/app/monitors?monitor=abc');
      expect(useSessionStore.getState()).toMatchObject({ token: SIGNED_IN.access_token, impersonation: false });
    },
  );
});

describe('completing a sign-in', () => {
  it('keeps the sign-in page until the landing decision answers; only the landing route loads', async () => {
    const user = userEvent.setup();
    let answer: (path: string) => void = () => {};
    unregister = registerLandingResolver(() => new Promise<string>((resolve) => (answer = resolve)));
    const routes = renderSignIn({ pathname: '/login', state: { from: '/app/notifications' } });

    await signInWith(user, 'password');
    // The session is stored and the guard sees it, yet the page stays while the decision runs.
    expect(useSessionStore.getState().token).toBe(SIGNED_IN.access_token);
    // Busy, it shows "…" and keeps its name.
    const busy = screen.getByRole('button', { name: 'Sign in' });
    expect(busy).toHaveTextContent(/^…$/);
    expectBusy(busy);
    expect(loaded).toEqual([]);

    await act(async () => answer('/app/official-onboarding'));
    await screen.findByTestId('app-page');
    expect(loaded).toEqual(['/app/official-onboarding']);
    expect(routes.current().path).toBe('/app/official-onboarding');
    expect(routes.visits.map((visit) => visit.path)).toEqual(['/login', '/app/official-onboarding']);
  });

  it("switches the interface to the user's language", async () => {
    const user = userEvent.setup();
    api.loginWithPassword.mockResolvedValue({ ...SIGNED_IN, user: { ...SIGNED_IN.user, locale: 'ja' } });
    renderSignIn('/login');
    await signInWith(user, 'password');
    await screen.findByTestId('app-page');
    expect(i18n.language).toBe('ja');
    expect(useSessionStore.getState().user).toMatchObject({ id: 'u-1', locale: 'ja', timeZone: 'Europe/Berlin' });
  });

  it('shows a refused sign-in as text, whatever the service put in it', async () => {
    const user = userEvent.setup();
    const { ApiError } = await import('../../api/apiEnvelope');
    api.loginWithPassword.mockRejectedValue(new ApiError('<img src=x onerror="alert(1)"> wrong password', 401));
    renderSignIn('/login');
    await signInWith(user, 'password');
    expect(await screen.findByRole('alert')).toHaveTextContent('<img src=x onerror="alert(1)"> wrong password');
    expect(document.querySelector('img[src="x"]')).toBeNull();
    expect(useSessionStore.getState().token).toBeNull();
  });
});
