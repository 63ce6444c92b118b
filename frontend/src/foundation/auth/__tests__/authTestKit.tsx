// Shared pieces of the sign-in screens' tests: the texts, a router with a location probe,
// and a clean session.
import { act, render } from '@testing-library/react';
import { StrictMode, useLayoutEffect, type ReactElement } from 'react';
import { vi } from 'vitest';
import { MemoryRouter, Route, Routes, useLocation, useNavigate, type NavigateFunction } from 'react-router';
import { changeLocale } from '../../i18n/i18n';
import { useSessionStore } from '../../session/useSessionStore';
import { releaseGuestPages } from '../signInHold';

export async function resetAuthState(): Promise<void> {
  window.localStorage.clear();
  useSessionStore.setState({ token: null, user: null, impersonation: false });
  releaseGuestPages();
  await changeLocale('en');
}

export interface Visit {
  path: string;
  hash: string;
}

export interface RenderedRoutes {
  visits: Visit[];
  /** The location now shown. */
  current(): Visit;
  /** Goes to `path` as a link elsewhere on the page would. */
  go(path: string): void;
}

/**
 * Renders `routes` in a memory history that starts at `entries` (the last one shown),
 * recording every location the router renders.
 */
export function renderRoutes(
  routes: ReactElement,
  entries: Array<string | { pathname: string; search?: string; hash?: string; state?: unknown }>,
  options: { strict?: boolean } = {},
): RenderedRoutes {
  const visits: Visit[] = [];
  let navigate: NavigateFunction | null = null;
  function Probe() {
    const location = useLocation();
    const go = useNavigate();
    useLayoutEffect(() => {
      navigate = go;
    });
    // Recorded as the location is committed, so a page found on screen is already a visit.
    useLayoutEffect(() => {
      visits.push({ path: location.pathname + location.search, hash: location.hash });
    }, [location]);
    return null;
  }
  const tree = (
    <MemoryRouter initialEntries={entries} initialIndex={entries.length - 1}>
      <Routes>{routes}</Routes>
      <Probe />
    </MemoryRouter>
  );
  render(options.strict ? <StrictMode>{tree}</StrictMode> : tree);
  return {
    visits,
    current: () => visits[visits.length - 1],
    go: (path) => {
      act(() => {
        void navigate?.(path);
      });
    },
  };
}

/** A page that only says where it is. */
export function Landing({ name }: { name: string }) {
  return <p data-testid="landing">{name}</p>;
}

export { Route };

export const SIGNED_IN = {
  access_token: 'token-demo',
  user: { _id: 'u-1', email: 'demo@quorvel.test', username: 'demo', role: 'user', timeZone: 'Europe/Berlin', locale: 'en' },
};

/**
 * Fake timers for the screens' countdowns; the renderer's own scheduling stays real. Testing
 * Library waits a zero timeout after each action and advances it only for a clock it knows
 * under the name "jest", so it is told that name for these tests.
 */
export function useTimerFakes(): () => void {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
  const global = globalThis as { jest?: unknown };
  global.jest = { advanceTimersByTime: (ms: number) => vi.advanceTimersByTime(ms) };
  return () => {
    delete global.jest;
    vi.useRealTimers();
  };
}

/** Lets answered calls finish while the clock stands still. */
export async function settle(): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0);
  });
}
