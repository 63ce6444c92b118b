// The app under a router like its own, behind a small service whose answers a test can hold and
// release as the user moves on. The service answers the real REST client; calls nobody foresaw
// stay unanswered, as slow ones would. `moveAndRelease` moves outside `act` and settles a held
// answer from a layout effect of the commit that draws the next view, before the old view's
// passive cleanups run, as the browser orders them.
import { cleanup, waitFor } from '@testing-library/react';
import type { AxiosAdapter, AxiosResponse, InternalAxiosRequestConfig } from 'axios';
import { useEffect, useLayoutEffect } from 'react';
import { MemoryRouter, Route, Routes, useLocation, useNavigate, type NavigateFunction } from 'react-router';
import { expect } from 'vitest';
import { deferred, type Deferred } from '../../foundation/__tests__/deferred';
import { apiClient } from '../../foundation/api/apiClient';
import { registerLandingResolver } from '../../foundation/auth/landingRoute';
import { installViewport, removeViewport } from '../../foundation/frame/__tests__/fakeViewport';
import { normalizeSessionUser } from '../../foundation/session/authSession';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { ConfirmProvider } from '../../foundation/ui/ConfirmProvider';
import { renderWithTexts } from '../../foundation/ui/__tests__/renderWithTexts';
import { useToastStore } from '../../foundation/ui/toastStore';
import { useWorkspaceLayoutStore } from '../../foundation/workspace/useWorkspaceLayoutStore';
import { useNotificationListStore } from '../../notifications/stores/useNotificationListStore';
import { AppRoutes } from '../AppRoutes';

// ---- a small service behind the real REST client -------------------------------------------

/** "GET /monitors/a", matched against the patterns in order; the first answers. */
export type Answer = (call: string, body: unknown) => unknown;
let answers: Array<[RegExp, Answer]> = [];
/** Every call, as "METHOD /path". */
export let calls: string[] = [];
/** The body of every call that had one, by call, the latest last. */
export let bodies: Array<[string, unknown]> = [];

const respond = (config: InternalAxiosRequestConfig, data: unknown): AxiosResponse => ({
  data: JSON.stringify({ code: 200, message: 'ok', data }),
  status: 200,
  statusText: '',
  headers: {},
  config,
});

const service: AxiosAdapter = async (config) => {
  const call = `${(config.method ?? 'get').toUpperCase()} ${String(config.url)}`;
  calls.push(call);
  const found = answers.find(([pattern]) => pattern.test(call));
  const body = typeof config.data === 'string' && config.data ? JSON.parse(config.data) : undefined;
  if (body !== undefined) bodies.push([call, body]);
  // A call the test did not foresee stays unanswered: its view waits, as it would for a slow one.
  if (!found) return new Promise<AxiosResponse>(() => undefined);
  return respond(config, await found[1](call, body));
};

/** Answers calls matching `pattern` through `by`, ahead of the answers given before. */
export function answerBy(pattern: RegExp, by: Answer): void {
  answers.unshift([pattern, by]);
}

export const answer = (pattern: RegExp, data: unknown) => answerBy(pattern, () => data);

/** Holds the next calls matching `pattern` until the test releases (or refuses) them. */
export function hold(pattern: RegExp): Deferred<unknown> {
  const held = deferred<unknown>();
  answerBy(pattern, () => held.promise);
  return held;
}

// ---- records: only what each always carries ------------------------------------------------

export const MONITORS = [
  { id: 'a', title: 'Grid storage', createdAt: '2026-01-02T00:00:00Z' },
  { id: 'b', title: 'Port congestion', createdAt: '2026-01-01T00:00:00Z' },
];
export const OFFICIAL = [
  { id: 'o1', title: 'Offshore wind' },
  { id: 'o2', title: 'Chip export rules' },
];
export const development = (monitorId: string, title: string) => ({ id: `${monitorId}-d1`, title, monitorId });
export const notification = (id: string, title: string) => ({ id, title, createdAt: '2026-01-03T00:00:00Z' });

// ---- the app under a router like its own, with a way to watch and steer it -----------------

let navigateTo: NavigateFunction = () => undefined;
/** The address as the router last committed it. */
let where = '';
/** Released from a layout effect of the commit that draws an address it accepts. */
let release: { when: (path: string) => boolean; run: () => void } | null = null;
/** Set once the next view's passive effects have run: the old view's cleanups have run too. */
let settledAt = '';

/** The address as the router last committed it. */
export const currentAddress = () => where;

function Steer() {
  const location = useLocation();
  const navigate = useNavigate();
  const path = location.pathname + location.search;
  useLayoutEffect(() => {
    navigateTo = navigate;
    where = path;
    if (release?.when(path)) {
      const { run } = release;
      release = null;
      run();
    }
  }, [navigate, path]);
  useEffect(() => {
    settledAt = path;
  }, [path]);
  return null;
}

export function renderApp(path: string) {
  renderWithTexts(
    <MemoryRouter initialEntries={[path]}>
      <ConfirmProvider>
        <Routes>
          <Route path="/elsewhere" element={<h1>Elsewhere</h1>} />
          <Route path="*" element={<AppRoutes />} />
        </Routes>
        <Steer />
      </ConfirmProvider>
    </MemoryRouter>,
  );
}

/**
 * Moves to `path` as a click on a link would, outside `act`, and runs `settle` (which releases
 * or refuses a held answer) in the commit that draws it. Resolves once the old view's cleanups
 * have run after it, with where the keyboard was once the next view was drawn.
 */
export async function moveAndRelease(path: string, settle: () => void): Promise<{ focused: Element | null }> {
  let released = false;
  const seen = { focused: null as Element | null };
  release = {
    when: (at) => at === path,
    run: () => {
      released = true;
      seen.focused = document.activeElement;
      settle();
    },
  };
  settledAt = '';
  // From here React runs as in the browser: transitions commit, and their passive effects follow
  // in a later task.
  Reflect.set(globalThis, 'IS_REACT_ACT_ENVIRONMENT', false);
  navigateTo(path);
  await waitFor(() => expect(released).toBe(true));
  await waitFor(() => expect(settledAt).toBe(where));
  await settleTurns();
  return seen;
}

/** Gives what an answer set off (its own awaits, a navigation it asked for) its turn. */
export async function settleTurns(): Promise<void> {
  for (let turn = 0; turn < 5; turn += 1) await new Promise((resolve) => setTimeout(resolve, 0));
}

// ---- before and after each test --------------------------------------------------------------

let unregisterLanding = () => {};
const originalAdapter = apiClient.defaults.adapter;

/** A signed-in user with two monitors, the official catalogue and two notifications. */
export function setUpApp(): void {
  installViewport(1280);
  window.localStorage.clear();
  calls = [];
  bodies = [];
  answers = [];
  useSessionStore.setState({
    token: 't1',
    user: normalizeSessionUser({ id: 'u1', email: 'a@b.c', username: 'a' }),
    impersonation: false,
  });
  useToastStore.setState({ visible: false, message: '' });
  useWorkspaceLayoutStore.setState({ lastMonitorId: null });
  useNotificationListStore.getState().reset();
  unregisterLanding = registerLandingResolver(async (target) => target ?? '/app/home');
  apiClient.defaults.adapter = service;
  answer(/^GET \/users\/me$/, { _id: 'u1' });
  answer(/^GET \/monitors\?/, MONITORS);
  answer(/^GET \/monitors\/official$/, OFFICIAL);
  answerBy(/^GET \/monitors\/[ab]$/, (call) => MONITORS.find((monitor) => call.endsWith(`/${monitor.id}`)));
  answerBy(/^GET \/monitors\/[ab]\/intelligence/, (call) => ({ monitorId: call.split('/')[2] }));
  answer(/^GET \/monitors\/b\/developments/, { items: [development('b', 'A development of Port congestion')], total: 1 });
  answer(/^GET \/notifications\?/, { items: [notification('n1', 'First alert'), notification('n2', 'Second alert')], total: 2 });
  answerBy(/^GET \/notifications\/n\d$/, (call) => notification(call.split('/')[2], call.endsWith('n1') ? 'First alert' : 'Second alert'));
  answer(/^GET \/notifications\/unread-count$/, { count: 2 });
  answer(/^PATCH \/notifications\/n\d\/read$/, null);
}

export function tearDownApp(): void {
  cleanup();
  release = null;
  unregisterLanding();
  apiClient.defaults.adapter = originalAdapter;
  removeViewport();
  Reflect.set(globalThis, 'IS_REACT_ACT_ENVIRONMENT', true);
}
