// The address the page opens at, taken to where the route table leads before the first render:
// the first location the router commits is the final one, drawn once, with the same address,
// router state and history entries that following the redirects one by one gives.
import { act, cleanup, render, screen } from '@testing-library/react';
import { useLayoutEffect, type ReactElement, type ReactNode } from 'react';
import { BrowserRouter, MemoryRouter, useLocation } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../foundation/api/apiClient';
import { registerLandingResolver } from '../../foundation/auth/landingRoute';
import { translate } from '../../foundation/i18n/i18n';
import { normalizeSessionUser } from '../../foundation/session/authSession';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { ConfirmProvider } from '../../foundation/ui/ConfirmProvider';
import { APP_ROUTES, AppRoutes } from '../AppRoutes';
import { openAtResolvedAddress } from '../routeRules';

/** How often the route table drew each final page (its own updates inside are not counted). */
const { drawn, counted } = vi.hoisted(() => {
  const drawn = { login: 0, home: 0 };
  // Drawn inside the wrapper, so the page's hooks stay the wrapper's own.
  const counted = (page: () => ReactNode, name: keyof typeof drawn) => () => {
    drawn[name] += 1;
    return page();
  };
  return { drawn, counted };
});

vi.mock('../../foundation/auth/LoginPage', async (importOriginal) => {
  const original = await importOriginal<typeof import('../../foundation/auth/LoginPage')>();
  return { ...original, LoginPage: counted(original.LoginPage, 'login') };
});

vi.mock('../../monitoring/home/HomePage', async (importOriginal) => {
  const original = await importOriginal<typeof import('../../monitoring/home/HomePage')>();
  return { ...original, HomePage: counted(original.HomePage, 'home') };
});

interface Visit {
  path: string;
  state: unknown;
}

function signIn() {
  useSessionStore.setState({
    token: 'token-1',
    user: normalizeSessionUser({ id: 'u1', email: 'demo@quorvel.test', username: 'demo' }),
    impersonation: false,
  });
}

function Probe({ visits }: { visits: Visit[] }) {
  const location = useLocation();
  useLayoutEffect(() => {
    visits.push({ path: location.pathname + location.search + location.hash, state: location.state });
  }, [location, visits]);
  return null;
}

async function settle() {
  await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
}

/** The route table inside `router`, recording every location it commits. */
async function renderTable(router: (table: ReactNode) => ReactElement): Promise<Visit[]> {
  const visits: Visit[] = [];
  render(
    router(
      <ConfirmProvider>
        <AppRoutes />
        <Probe visits={visits} />
      </ConfirmProvider>,
    ),
  );
  await settle();
  return visits;
}

/** The page as it starts: the address resolved, then the router over the browser's history. */
function openPage(address: string): Promise<Visit[]> {
  window.history.replaceState(null, '', address);
  openAtResolvedAddress(APP_ROUTES);
  return renderTable((table) => <BrowserRouter>{table}</BrowserRouter>);
}

/** Where following the table's elements one redirect at a time ends, without resolving first. */
async function followRedirects(address: string): Promise<Visit> {
  const visits = await renderTable((table) => <MemoryRouter initialEntries={[address]}>{table}</MemoryRouter>);
  cleanup();
  return visits[visits.length - 1];
}

let takeBackLanding = () => {};
const originalAdapter = apiClient.defaults.adapter;

beforeEach(() => {
  window.localStorage.clear();
  useSessionStore.setState({ token: null, user: null, impersonation: false });
  takeBackLanding = registerLandingResolver(async () => '/app/monitors');
  // The pages' own requests stay unanswered, so every page shows its loading state.
  apiClient.defaults.adapter = () => new Promise(() => undefined);
  drawn.login = 0;
  drawn.home = 0;
});

afterEach(() => {
  cleanup();
  takeBackLanding();
  apiClient.defaults.adapter = originalAdapter;
  window.history.replaceState(null, '', '/');
});

describe('the address the page opens at', () => {
  it.each([
    // [address, signed in, final address, router state]
    ['/', false, '/login', { from: '/app/home' }],
    ['/', true, '/app/home', null],
    ['/index.html', false, '/login', { from: '/app/home' }],
    ['/index.html', true, '/app/home', null],
    ['/nowhere?x=1#top', false, '/login', { from: '/app/home' }],
    ['/nowhere?x=1#top', true, '/app/home', null],
    ['/app', false, '/login', { from: '/app' }],
    ['/app', true, '/app/home', null],
    ['/app/monitors/new', false, '/login', { from: '/app/monitors/new' }],
    ['/app/monitors/new', true, '/app/monitors/manage', null],
    ['/app/sources', true, '/app/monitors', null],
    ['/app/monitors/abc/other', true, '/app/home', null],
    ['/app/monitors?monitor=abc', false, '/login', { from: '/app/monitors' }],
    ['/app/monitors/a%2Fb', true, '/app/monitors/a%2Fb/developments', null],
  ])('%s (signed in: %s) draws %s first, where the redirects lead', async (address, signedIn, end, state) => {
    if (signedIn) signIn();
    const before = await followRedirects(address);
    expect(before).toEqual({ path: end, state });

    const entries = window.history.length;
    const visits = await openPage(address);
    // The router's first location is the final one; no redirect ran on the way.
    expect(visits).toEqual([{ path: end, state }]);
    expect(window.location.pathname + window.location.search).toBe(end);
    expect(window.history.length).toBe(entries);
  });

  it.each([
    ['/', false],
    ['/app', false],
    ['/nowhere', false],
    ['/', true],
    ['/app', true],
    ['/nowhere', true],
  ])('%s (signed in: %s) draws its final page once', async (address, signedIn) => {
    if (signedIn) signIn();
    await openPage(address);
    if (signedIn) {
      // The guard of "/app" decides first (its spinner), then the home board is drawn.
      expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent(translate('home.briefTitle'));
      expect(drawn).toEqual({ login: 0, home: 1 });
    } else {
      expect(screen.getByRole('heading', { level: 1, name: translate('auth.login') })).toBeInTheDocument();
      expect(drawn).toEqual({ login: 1, home: 0 });
    }
  });

  it.each([
    ['/app/home', true],
    ['/login', false],
    ['/legal/terms', true],
  ])('%s (signed in: %s) is already final and keeps its history entry untouched', async (address, signedIn) => {
    if (signedIn) signIn();
    window.history.replaceState({ usr: null, key: 'opened', idx: 0 }, '', address);
    openAtResolvedAddress(APP_ROUTES);
    expect(window.history.state).toEqual({ usr: null, key: 'opened', idx: 0 });
    expect(window.location.pathname).toBe(address);
  });
});
