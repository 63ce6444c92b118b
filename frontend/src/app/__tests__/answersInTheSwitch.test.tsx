// Answers that land in the first moments after the user moved on. The router draws every change
// of address as a transition, and React runs the old view's effect cleanups for such a commit in a
// later task, while the next view is already on screen. Each place below waits for an answer; the
// user moves on (outside `act`, so React schedules the work as the browser would), and the answer
// is released from a layout effect of the commit that draws the next view, before those cleanups.
// Nothing may follow from it there: no navigation, no focus taken, no preview, no toast, and no
// record of the view left shown in the next one.
import { cleanup, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { AxiosAdapter, AxiosResponse, InternalAxiosRequestConfig } from 'axios';
import { useEffect, useLayoutEffect } from 'react';
import { MemoryRouter, Route, Routes, useLocation, useNavigate, type NavigateFunction } from 'react-router';
import { afterEach, beforeEach, expect, it } from 'vitest';
import { deferred, type Deferred } from '../../foundation/__tests__/deferred';
import { apiClient } from '../../foundation/api/apiClient';
import { registerLandingResolver } from '../../foundation/auth/landingRoute';
import { i18n } from '../../foundation/i18n/i18n';
import { installViewport, removeViewport } from '../../foundation/frame/__tests__/fakeViewport';
import { normalizeSessionUser } from '../../foundation/session/authSession';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { ConfirmProvider } from '../../foundation/ui/ConfirmProvider';
import { renderWithTexts } from '../../foundation/ui/__tests__/renderWithTexts';
import { useToastStore } from '../../foundation/ui/toastStore';
import { useWorkspaceLayoutStore } from '../../foundation/workspace/useWorkspaceLayoutStore';
import { useNotificationListStore } from '../../notifications/stores/useNotificationListStore';
import { AppRoutes } from '../AppRoutes';

type User = ReturnType<typeof userEvent.setup>;

// ---- a small service behind the real REST client -------------------------------------------

/** "GET /monitors/a", matched against the patterns in order; the first answers. */
type Answer = (call: string, body: unknown) => unknown;
let answers: Array<[RegExp, Answer]> = [];
/** Every call, as "METHOD /path". */
let calls: string[] = [];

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
  // A call the test did not foresee stays unanswered: its view waits, as it would for a slow one.
  if (!found) return new Promise<AxiosResponse>(() => undefined);
  const body = typeof config.data === 'string' && config.data ? JSON.parse(config.data) : undefined;
  return respond(config, await found[1](call, body));
};

/** Answers calls matching `pattern` through `by`, ahead of the answers given before. */
function answerBy(pattern: RegExp, by: Answer): void {
  answers.unshift([pattern, by]);
}

const answer = (pattern: RegExp, data: unknown) => answerBy(pattern, () => data);

/** Holds the next calls matching `pattern` until the test releases them. */
function hold(pattern: RegExp): Deferred<unknown> {
  const held = deferred<unknown>();
  answerBy(pattern, () => held.promise);
  return held;
}

// ---- records: only what each always carries ------------------------------------------------

const MONITORS = [
  { id: 'a', title: 'Grid storage', createdAt: '2026-01-02T00:00:00Z' },
  { id: 'b', title: 'Port congestion', createdAt: '2026-01-01T00:00:00Z' },
];
const development = (monitorId: string, title: string) => ({ id: `${monitorId}-d1`, title, monitorId });
const notification = (id: string, title: string) => ({ id, title, createdAt: '2026-01-03T00:00:00Z' });

// ---- the app under a router like its own, with a way to watch and steer it -----------------

let navigateTo: NavigateFunction = () => undefined;
/** The address as the router last committed it. */
let where = '';
/** Released from a layout effect of the commit that draws an address it accepts. */
let release: { when: (path: string) => boolean; run: () => void } | null = null;
/** Set once the next view's passive effects have run: the old view's cleanups have run too. */
let settledAt = '';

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

function renderApp(path: string) {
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
 * Moves to `path` as a click on a link would, outside `act`, and releases `held` with `value`
 * in the commit that draws it. Resolves once the old view's cleanups have run after it.
 */
async function moveAndRelease(path: string, held: Deferred<unknown>, value: unknown): Promise<{ focused: Element | null }> {
  let released = false;
  const seen = { focused: null as Element | null };
  release = {
    when: (at) => at === path,
    run: () => {
      released = true;
      // Where the keyboard is once the next view is drawn.
      seen.focused = document.activeElement;
      held.resolve(value);
    },
  };
  settledAt = '';
  navigateTo(path);
  await waitFor(() => expect(released).toBe(true));
  await waitFor(() => expect(settledAt).toBe(where));
  // What the answer set off (its own awaits, a navigation it asked for) has had its turn.
  for (let turn = 0; turn < 5; turn += 1) await new Promise((resolve) => setTimeout(resolve, 0));
  return seen;
}

// ---- the places ------------------------------------------------------------------------------

interface Place {
  /** Where the user is when the place waits. */
  path: string;
  /** The window's width: the desktop's unless said otherwise. */
  width?: number;
  /** Sets the service up and gets the place waiting for its held answer. */
  start(user: User): Promise<{ held: Deferred<unknown>; value: unknown }>;
  /** Where the user goes meanwhile: a page of its own unless said otherwise. */
  to?: string;
  /** What the next view must not show. */
  absent?: RegExp;
  /** Calls the answer must not set off. */
  untouched?: (call: string) => boolean;
}

async function continueOnboarding(user: User) {
  await user.click(await screen.findByRole('button', { name: 'Continue to Home' }));
}

async function overviewLoaded(title: string) {
  await screen.findByRole('heading', { name: title });
  await screen.findByRole('navigation', { name: 'Monitor intel links' });
}

/** A pick in the share menu of monitor A's overview, whose answer lands once B's is drawn. */
function sharedFromOverview(pick: string, call: RegExp, value: unknown, absent: RegExp): Place {
  return {
    path: '/app/monitors?monitor=a',
    to: '/app/monitors?monitor=b',
    absent,
    async start(user) {
      await overviewLoaded('Grid storage');
      const held = hold(call);
      await user.click(screen.getByRole('button', { name: 'Share' }));
      await user.click(screen.getByRole('menuitem', { name: pick }));
      return { held, value };
    },
  };
}

const PLACES: Record<string, Place> = {
  'onboarding Continue, which goes home': {
    path: '/app/official-onboarding',
    async start(user) {
      const held = hold(/^POST \/monitors\/o\d\/subscribe$/);
      await continueOnboarding(user);
      return { held, value: {} };
    },
  },
  'onboarding Skip, which goes to the monitors': {
    path: '/app/official-onboarding',
    async start(user) {
      const held = hold(/^POST \/users\/me\/official-onboarding\/skip$/);
      await user.click(await screen.findByRole('button', { name: 'Skip' }));
      return { held, value: { _id: 'u1' } };
    },
  },
  'an empty onboarding catalogue, which goes to the monitors': {
    path: '/app/official-onboarding',
    async start() {
      const held = hold(/^GET \/monitors\/official$/);
      return { held, value: [] };
    },
  },
  'a creation turning ready, which opens the new monitor': {
    path: '/app/monitors/manage',
    async start(user) {
      answer(/^POST \/monitors$/, { id: 'c', title: 'Solid-state batteries', createdAt: '2026-01-04T00:00:00Z' });
      const held = hold(/^GET \/monitors\/c\/create-status$/);
      await user.type(await screen.findByRole('textbox', { name: 'Topic to monitor…' }), 'Solid-state batteries');
      await user.click(screen.getByRole('button', { name: 'Create' }));
      await waitFor(() => expect(calls).toContain('GET /monitors/c/create-status'));
      return { held, value: { createStatus: 'ready', createStep: 'done' } };
    },
  },
  'a monitor deleted on the manage page, which hands the keyboard to the next row': {
    path: '/app/monitors/manage',
    async start(user) {
      const held = hold(/^DELETE \/monitors\/a$/);
      const row = (await screen.findByRole('link', { name: 'Grid storage' })).closest('li') as HTMLElement;
      await user.click(within(row).getByRole('button', { name: 'Delete' }));
      await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
      await waitFor(() => expect(calls).toContain('DELETE /monitors/a'));
      return { held, value: null };
    },
  },
  'monitor settings saved, which returns to the monitor': {
    path: '/app/monitors/a/settings?tab=match',
    async start(user) {
      const held = hold(/^PATCH \/monitors\/a\/sources$/);
      await user.click(await screen.findByRole('button', { name: 'Strict' }));
      await waitFor(() => expect(screen.getByRole('button', { name: 'Save' })).toBeEnabled());
      await user.click(screen.getByRole('button', { name: 'Save' }));
      await waitFor(() => expect(calls).toContain('PATCH /monitors/a/sources'));
      return { held, value: { ...MONITORS[0], minCosine: 0.6 } };
    },
  },
  "the weekly brief picked on one monitor's overview, shared after switching to another": sharedFromOverview(
    'Weekly brief',
    /^GET \/monitors\/a\/intelligence\?recentHours=2160/,
    { monitorId: 'a', weeklyBrief: ['The brief of Grid storage.'] },
    /The brief of Grid storage/,
  ),
  "the last developments picked on one monitor's overview, shared after switching to another": sharedFromOverview(
    'Last 5 developments',
    /^GET \/monitors\/a\/developments\?page=1&pageSize=5/,
    { items: [development('a', 'A development of Grid storage')], total: 1 },
    /A development of Grid storage/,
  ),
  "one monitor's developments tab, moved straight to another's": {
    path: '/app/monitors/a/developments',
    to: '/app/monitors/b/developments',
    absent: /A development of Grid storage/,
    async start() {
      const held = hold(/^GET \/monitors\/a\/developments\?/);
      await waitFor(() => expect(calls.some((call) => call.startsWith('GET /monitors/a/developments?'))).toBe(true));
      return { held, value: { items: [development('a', 'A development of Grid storage')], total: 1 } };
    },
  },
  'a password sign-in, which signs in and lands': {
    path: '/login',
    async start(user) {
      useSessionStore.setState({ token: null, user: null, impersonation: false });
      const held = hold(/^POST \/auth\/login$/);
      await user.type(await screen.findByRole('textbox', { name: /email/i }), 'a@b.c');
      await user.type(screen.getByLabelText(/^password/i), 'secret-password');
      await user.keyboard('{Enter}');
      await waitFor(() => expect(calls).toContain('POST /auth/login'));
      return { held, value: { access_token: 't2', user: { _id: 'u2', email: 'a@b.c', username: 'b' } } };
    },
  },
  'a notification deleted from the list, which moves the selection and the keyboard': {
    path: '/app/notifications?n=n1',
    async start(user) {
      const held = hold(/^DELETE \/notifications\/n1$/);
      await user.click(await screen.findByRole('button', { name: 'Delete notification' }));
      await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
      await waitFor(() => expect(calls).toContain('DELETE /notifications/n1'));
      return { held, value: null };
    },
  },
  "a notification deleted on a phone's page, which returns to the list": {
    path: '/app/notifications/n1',
    width: 390,
    async start(user) {
      const held = hold(/^DELETE \/notifications\/n1$/);
      await user.click(await screen.findByRole('button', { name: 'More actions' }));
      await user.click(within(screen.getByRole('dialog', { name: 'More' })).getByRole('button', { name: 'Delete notification' }));
      await user.click(within(screen.getByRole('dialog', { name: 'Delete notification' })).getByRole('button', { name: 'Delete' }));
      await waitFor(() => expect(calls).toContain('DELETE /notifications/n1'));
      return { held, value: null };
    },
  },
  "a phone's notification page still loading, which marks it read once it shows": {
    path: '/app/notifications/n1',
    width: 390,
    async start() {
      const held = hold(/^GET \/notifications\/n1$/);
      await waitFor(() => expect(calls).toContain('GET /notifications/n1'));
      return { held, value: notification('n1', 'First alert') };
    },
    untouched: (call) => call.includes('/read'),
  },
  'an impersonation code exchanged, which opens the session': {
    path: '/impersonate#code=one-time',
    async start() {
      useSessionStore.setState({ token: null, user: null, impersonation: false });
      const held = hold(/^POST \/auth\/impersonat/);
      await waitFor(() => expect(calls.some((call) => call.startsWith('POST /auth/impersonat'))).toBe(true));
      return { held, value: { access_token: 't3', user: { _id: 'u3', email: 'c@d.e', username: 'c' } } };
    },
  },
  "the account page's profile, which switches the interface to the user's language": {
    path: '/app/me',
    async start() {
      const held = hold(/^GET \/users\/me$/);
      await waitFor(() => expect(calls).toContain('GET /users/me'));
      return { held, value: { _id: 'u1', email: 'a@b.c', username: 'a', locale: 'ja' } };
    },
  },
  'Mark all read, which hands the keyboard to the list': {
    path: '/app/notifications',
    async start(user) {
      const held = hold(/^(POST|PATCH|PUT) \/notifications\/read-all$/);
      await user.click(await screen.findByRole('button', { name: 'Mark all read' }));
      await waitFor(() => expect(calls.some((call) => call.endsWith('/notifications/read-all'))).toBe(true));
      return { held, value: null };
    },
  },
};

beforeEach(() => {
  installViewport(1280);
  window.localStorage.clear();
  calls = [];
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
  answer(/^GET \/monitors\/official$/, [
    { id: 'o1', title: 'Offshore wind' },
    { id: 'o2', title: 'Chip export rules' },
  ]);
  answerBy(/^GET \/monitors\/[ab]$/, (call) => MONITORS.find((monitor) => call.endsWith(`/${monitor.id}`)));
  answerBy(/^GET \/monitors\/[ab]\/intelligence/, (call) => ({ monitorId: call.split('/')[2] }));
  answer(/^GET \/monitors\/b\/developments/, { items: [development('b', 'A development of Port congestion')], total: 1 });
  answer(/^GET \/notifications\?/, { items: [notification('n1', 'First alert'), notification('n2', 'Second alert')], total: 2 });
  answerBy(/^GET \/notifications\/n\d$/, (call) => notification(call.split('/')[2], call.endsWith('n1') ? 'First alert' : 'Second alert'));
  answer(/^GET \/notifications\/unread-count$/, { count: 2 });
  answer(/^PATCH \/notifications\/n\d\/read$/, null);
});

let unregisterLanding = () => {};
const originalAdapter = apiClient.defaults.adapter;

afterEach(() => {
  cleanup();
  release = null;
  unregisterLanding();
  apiClient.defaults.adapter = originalAdapter;
  removeViewport();
  Reflect.set(globalThis, 'IS_REACT_ACT_ENVIRONMENT', true);
});

it.each(Object.entries(PLACES))('%s', async (_name, place) => {
  const user = userEvent.setup();
  installViewport(place.width ?? 1280);
  renderApp(place.path);
  const { held, value } = await place.start(user);
  const to = place.to ?? '/elsewhere';
  // From here React runs as in the browser: transitions commit, and their passive effects follow
  // in a later task.
  Reflect.set(globalThis, 'IS_REACT_ACT_ENVIRONMENT', false);
  const session = useSessionStore.getState().token;
  const language = i18n.language;
  const before = calls.length;
  const { focused } = await moveAndRelease(to, held, value);

  expect(where).toBe(to);
  expect(document.activeElement).toBe(focused);
  expect(screen.queryByRole('dialog')).toBeNull();
  expect(useToastStore.getState().visible).toBe(false);
  expect(useSessionStore.getState().token).toBe(session);
  expect(i18n.language).toBe(language);
  if (place.absent) expect(document.body).not.toHaveTextContent(place.absent);
  if (place.untouched) expect(calls.slice(before).filter(place.untouched)).toEqual([]);
});
