// The route table with its guards and redirects, walked in a memory history.
import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useLayoutEffect } from 'react';
import { MemoryRouter, useLocation, useNavigationType } from 'react-router';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { apiClient } from '../../foundation/api/apiClient';
import { registerLandingResolver } from '../../foundation/auth/landingRoute';
import { translate } from '../../foundation/i18n/i18n';
import { normalizeSessionUser } from '../../foundation/session/authSession';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { ConfirmProvider } from '../../foundation/ui/ConfirmProvider';
import { AppRoutes } from '../AppRoutes';

interface Visit {
  path: string;
  state: unknown;
  type: string;
}

function signIn() {
  useSessionStore.setState({
    token: 'token-1',
    user: normalizeSessionUser({ id: 'u1', email: 'demo@quorvel.test', username: 'demo' }),
    impersonation: false,
  });
}

function signOutSilently() {
  useSessionStore.setState({ token: null, user: null, impersonation: false });
}

let landing = '/app/monitors';
const originalAdapter = apiClient.defaults.adapter;
let takeBackLanding = () => {};

/** Renders the table and lets the guard of "/app" take its landing decision. */
async function renderAt(entry: string | { pathname: string; state?: unknown }) {
  const visits: Visit[] = [];
  function Probe() {
    const location = useLocation();
    const type = useNavigationType();
    // Recorded as the location is committed, so a page found on screen is already a visit.
    useLayoutEffect(() => {
      visits.push({ path: location.pathname + location.search, state: location.state, type });
    }, [location, type]);
    return null;
  }
  render(
    <MemoryRouter initialEntries={[entry]}>
      <ConfirmProvider>
        <AppRoutes />
        <Probe />
      </ConfirmProvider>
    </MemoryRouter>,
  );
  await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
  return visits;
}

const last = (visits: Visit[]) => visits[visits.length - 1];

beforeEach(() => {
  window.localStorage.clear();
  signOutSilently();
  landing = '/app/monitors';
  takeBackLanding = registerLandingResolver(async () => landing);
  // The pages' own requests stay unanswered, so every page shows its loading state.
  apiClient.defaults.adapter = () => new Promise(() => undefined);
});

afterEach(() => {
  cleanup();
  takeBackLanding();
  apiClient.defaults.adapter = originalAdapter;
});

describe('route table', () => {
  it.each([
    // [start, signed in, end path, from]
    ['/app/monitors?monitor=abc', false, '/login', '/app/monitors'],
    ['/app/monitors/abc/decisions?filter=wake', false, '/login', '/app/monitors/abc/decisions'],
    ['/app/official-onboarding', false, '/login', '/app/official-onboarding'],
    ['/nowhere', false, '/login', '/app/home'],
    ['/', false, '/login', '/app/home'],
    ['/app', true, '/app/home', undefined],
    ['/app/monitors/abc', true, '/app/monitors/abc/developments', undefined],
    ['/app/monitors/new', true, '/app/monitors/manage', undefined],
    ['/app/monitors/abc/timeline?tab=alerts', true, '/app/monitors/abc/decisions?filter=wake', undefined],
    ['/app/monitors/abc/timeline', true, '/app/monitors/abc/developments', undefined],
    ['/app/sources', true, '/app/monitors', undefined],
    ['/app/notifications/n%201', true, '/app/notifications?n=n%201', undefined],
    ['/app/notifications?notificationId=abc&x=1', true, '/app/notifications?x=1&n=abc', undefined],
    ['/app/monitors/abc/other', true, '/app/home', undefined],
    ['/nowhere', true, '/app/home', undefined],
    ['/', true, '/app/home', undefined],
    ['/login', true, '/app/home', undefined],
    ['/register', true, '/app/home', undefined],
  ])('%s (signed in: %s) ends on %s, replacing every entry', async (start, signedIn, end, from) => {
    if (signedIn) signIn();
    const visits = await renderAt(start);
    expect(last(visits).path).toBe(end);
    if (from !== undefined) expect(last(visits).state).toEqual({ from });
    // The first entry is the one opened; every move after it replaced the entry.
    expect(visits.slice(1).length).toBeGreaterThan(0);
    expect(visits.slice(1).map((visit) => visit.type)).toEqual(visits.slice(1).map(() => 'REPLACE'));
  });

  it.each([
    [{ pathname: '/login', state: { from: '/app/notifications' } }, '/app/notifications'],
    [{ pathname: '/login', state: { from: '' } }, '/app/home'],
    [{ pathname: '/forgot-password', state: { from: '/app/me' } }, '/app/me'],
  ])('a guest page opened signed in goes to its from path: %o', async (entry, end) => {
    signIn();
    const visits = await renderAt(entry);
    expect(last(visits)).toMatchObject({ path: end, type: 'REPLACE' });
  });

  it.each([
    ['/impersonate', false],
    ['/legal/terms', true],
    ['/legal/privacy', false],
  ])('%s has no guard (signed in: %s)', async (path, signedIn) => {
    if (signedIn) signIn();
    const visits = await renderAt(path);
    expect(visits).toHaveLength(1);
  });

  it.each([
    ['/app/monitors/manage', 'monitors.manage', false],
    ['/app/monitors/abc/settings', 'monitors.settings', false],
    ['/app/notifications?n=n1', 'notifications.title', false],
  ])('%s shows %s (monitor list pane: %s)', async (path, titleKey, withListPane) => {
    signIn();
    await renderAt(path);
    expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent(translate(titleKey));
    const pane = screen.queryByRole('complementary', { name: translate('monitors.listTitle') });
    expect(pane !== null).toBe(withListPane);
  });

  it.each([
    ['/app/monitors/abc/developments', 'monitors.developments.tab'],
    ['/app/monitors/decisions/decisions', 'monitors.gateDecisions.tab'],
    ['/app/monitors/evidence/developments', 'monitors.developments.tab'],
    ['/app/monitors/abc/evidence', 'monitors.evidenceLibrary'],
  ])('%s opens the monitor on its %s tab beside the list pane', async (path, tabKey) => {
    signIn();
    await renderAt(path);
    const tabs = screen.getByRole('navigation', { name: translate('monitors.intelSubnav') });
    expect(within(tabs).getByRole('button', { pressed: true })).toHaveTextContent(translate(tabKey));
    expect(screen.getByRole('complementary', { name: translate('monitors.listTitle') })).toBeInTheDocument();
  });

  it('/app/monitors shows the monitor overview, not a placeholder, beside the list pane', async () => {
    signIn();
    await renderAt('/app/monitors');
    expect(screen.getByRole('complementary', { name: translate('monitors.listTitle') })).toBeInTheDocument();
    expect(screen.queryByText(translate('workspace.empty'))).toBeNull();
    expect(screen.getAllByText(translate('common.loading')).length).toBeGreaterThan(0);
  });

  it('/app/monitors/:id/settings opens the monitor settings, not a placeholder, while the monitor loads', async () => {
    signIn();
    await renderAt('/app/monitors/abc/settings?tab=gate');
    expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent(translate('monitors.settings'));
    expect(screen.queryByText(translate('workspace.empty'))).toBeNull();
    expect(screen.getByText(translate('common.loading'))).toBeInTheDocument();
  });

  it('/app/home shows the home board, not a placeholder, loading its feed', async () => {
    signIn();
    await renderAt('/app/home');
    expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent(translate('home.briefTitle'));
    expect(screen.getByTestId('home-feed-skeleton')).toHaveAttribute('aria-busy', 'true');
    expect(screen.queryByRole('heading', { level: 1, name: translate('nav.home') })).toBeNull();
  });

  it('keeps a monitor id holding an encoded slash in one segment', async () => {
    signIn();
    const visits = await renderAt(`/app/monitors/${encodeURIComponent('a/b?c')}`);
    expect(last(visits).path).toBe('/app/monitors/a%2Fb%3Fc/developments');
  });
});

describe('the guard of /app', () => {
  it('sends a newcomer to the official onboarding, replacing the entry', async () => {
    signIn();
    landing = '/app/official-onboarding';
    const visits = await renderAt('/app/home');
    expect(last(visits)).toMatchObject({ path: '/app/official-onboarding', type: 'REPLACE' });
    expect(screen.queryByTestId('nav-rail')).toBeNull();
  });

  it('shows a spinner and no workspace until the decision answers', async () => {
    signIn();
    let answer: (path: string) => void = () => {};
    takeBackLanding();
    takeBackLanding = registerLandingResolver(() => new Promise((resolve) => (answer = resolve)));
    const visits = await renderAt('/app/home');
    expect(screen.getByRole('status')).toHaveAttribute('aria-busy', 'true');
    expect(screen.queryByTestId('nav-rail')).toBeNull();
    await act(async () => answer('/app/monitors'));
    expect(screen.getByTestId('nav-rail')).toBeInTheDocument();
    expect(last(visits).path).toBe('/app/home');
  });
});

describe('guards follow the session', () => {
  it('clearing the session sends an app page to sign-in with its path', async () => {
    signIn();
    const visits = await renderAt('/app/notifications');
    await act(async () => {
      await useSessionStore.getState().clear();
    });
    expect(last(visits)).toEqual({ path: '/login', state: { from: '/app/notifications' }, type: 'REPLACE' });
  });

  it('a session set on the sign-in page moves to the from path', async () => {
    const visits = await renderAt({ pathname: '/login', state: { from: '/app/me' } });
    act(() => signIn());
    expect(last(visits)).toMatchObject({ path: '/app/me', type: 'REPLACE' });
  });
});

describe('sign-out', () => {
  it('asks first; cancelling stays, confirming clears the session and opens sign-in', async () => {
    const user = userEvent.setup();
    signIn();
    const visits = await renderAt('/app/home');
    const rail = screen.getByTestId('nav-rail');

    await user.click(within(rail).getByRole('button', { name: translate('nav.logout') }));
    let dialog = screen.getByRole('dialog', { name: translate('nav.logoutConfirmTitle') });
    await user.click(within(dialog).getByRole('button', { name: translate('common.cancel') }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(useSessionStore.getState().token).toBe('token-1');
    expect(last(visits).path).toBe('/app/home');

    await user.click(within(rail).getByRole('button', { name: translate('nav.logout') }));
    dialog = screen.getByRole('dialog', { name: translate('nav.logoutConfirmTitle') });
    await user.click(within(dialog).getByRole('button', { name: translate('nav.logout') }));
    expect(useSessionStore.getState().token).toBeNull();
    // The sign-in page renders in a transition after the dialog's answer; wait for it.
    expect(await screen.findByRole('heading', { level: 1, name: translate('auth.login') })).toBeInTheDocument();
    // The page signed out of is no way back for the next sign-in.
    expect(last(visits)).toMatchObject({ path: '/login', type: 'REPLACE' });
    expect(last(visits).state).toBeNull();
  });
});
