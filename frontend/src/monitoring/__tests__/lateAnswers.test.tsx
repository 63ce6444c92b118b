// Answers that arrive after the user has moved on: each place that would navigate, move the focus
// or open something once its answer is in is held at that answer, the user leaves (or takes the
// keyboard elsewhere), the answer is released, and nothing moves: the address, the focus, no
// dialog and no toast.
import { act, cleanup, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useLayoutEffect } from 'react';
import { Link, MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { deferred } from '../../foundation/__tests__/deferred';
import { registerLandingResolver } from '../../foundation/auth/landingRoute';
import { AppTopBarProvider } from '../../foundation/frame/appTopBar';
import { installViewport, removeViewport } from '../../foundation/frame/__tests__/fakeViewport';
import { useInitConfigStore } from '../../foundation/serviceConfig/initConfig';
import { normalizeSessionUser } from '../../foundation/session/authSession';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { ConfirmProvider } from '../../foundation/ui/ConfirmProvider';
import { renderWithTexts } from '../../foundation/ui/__tests__/renderWithTexts';
import { useToastStore } from '../../foundation/ui/toastStore';
import { skipOfficialOnboarding } from '../../foundation/user/userApi';
import type { Monitor } from '../api/monitorRecords';
import {
  createMonitor,
  deleteMonitor,
  fetchCreateStatus,
  fetchMonitor,
  fetchMonitors,
  fetchOfficialMonitors,
  subscribeOfficialMonitor,
  updateMonitorSources,
} from '../api/monitorsApi';
import { ManagePage } from '../manage/ManagePage';
import { OfficialOnboardingGate } from '../onboarding/OfficialOnboardingGate';
import { OfficialOnboardingPage } from '../onboarding/OfficialOnboardingPage';
import { MonitorSettingsRoute } from '../settings/MonitorSettingsRoute';

vi.mock('../api/monitorsApi', () => ({
  createMonitor: vi.fn(),
  deleteMonitor: vi.fn(),
  fetchCreateStatus: vi.fn(),
  fetchMonitor: vi.fn(),
  fetchMonitors: vi.fn(),
  fetchOfficialMonitors: vi.fn(),
  isOfficialForkRequired: () => false,
  subscribeOfficialMonitor: vi.fn(),
  unsubscribeOfficialMonitor: vi.fn(),
  updateMonitorSources: vi.fn(),
}));
vi.mock('../../foundation/user/userApi', () => ({ fetchCurrentUser: vi.fn(async () => ({ _id: 'u1' })), skipOfficialOnboarding: vi.fn() }));
vi.mock('../onboarding/landing', async (importOriginal) => ({ ...(await importOriginal<object>()), askNotificationPermission: vi.fn() }));

/** The sparsest monitors: only what a monitor always carries. */
const MONITORS: Monitor[] = [
  { id: 'm1', title: 'Grid storage', createdAt: '2026-01-02T00:00:00Z' },
  { id: 'm2', title: 'Port congestion', createdAt: '2026-01-01T00:00:00Z' },
];

type User = ReturnType<typeof userEvent.setup>;

interface Place {
  /** Where the page opens. */
  path: string;
  /** Holds the answer the place waits for; the answer released later is `answer`. */
  hold: (held: Promise<unknown>) => void;
  /** What the user does so that the place waits for that answer. */
  start: (user: User) => Promise<void>;
  /** How the user moves on while it waits. */
  move: (user: User) => Promise<void>;
  answer: unknown;
}

const leave = async (user: User) => {
  await user.click(screen.getByRole('link', { name: 'Leave' }));
  await screen.findByRole('heading', { name: 'Elsewhere' });
};

const PLACES: Record<string, Place> = {
  'continuing from the onboarding, which goes home': {
    path: '/app/official-onboarding',
    hold: (held) => vi.mocked(subscribeOfficialMonitor).mockReturnValue(held as never),
    start: async (user) => user.click(await screen.findByRole('button', { name: 'Continue to Home' })),
    move: leave,
    answer: {},
  },
  'skipping the onboarding, which goes to the monitors': {
    path: '/app/official-onboarding',
    hold: (held) => vi.mocked(skipOfficialOnboarding).mockReturnValue(held as never),
    start: async (user) => user.click(await screen.findByRole('button', { name: 'Skip' })),
    move: leave,
    answer: { _id: 'u1' },
  },
  'loading the onboarding catalogue, which leaves when it is empty': {
    path: '/app/official-onboarding',
    hold: (held) => vi.mocked(fetchOfficialMonitors).mockReturnValue(held as never),
    start: async () => undefined,
    move: leave,
    answer: [],
  },
  'the landing decision of the workspace guard, which may redirect': {
    path: '/app/guarded',
    hold: (held) => unregister.push(registerLandingResolver(() => held as Promise<string>)),
    start: async () => undefined,
    move: leave,
    answer: '/app/official-onboarding',
  },
  'following a monitor being created, which opens it once ready': {
    path: '/app/monitors/manage',
    hold: (held) => vi.mocked(fetchCreateStatus).mockReturnValue(held as never),
    start: async (user) => {
      await user.type(await screen.findByRole('textbox', { name: 'Topic to monitor…' }), 'Solid-state batteries');
      await user.click(screen.getByRole('button', { name: 'Create' }));
      await waitFor(() => expect(fetchCreateStatus).toHaveBeenCalled());
    },
    move: leave,
    answer: { createStatus: 'ready', createStep: 'done' },
  },
  'deleting a monitor, which hands the keyboard to the next row': {
    path: '/app/monitors/manage',
    hold: (held) => vi.mocked(deleteMonitor).mockReturnValue(held as never),
    start: async (user) => deleteFirstRow(user),
    move: leave,
    answer: undefined,
  },
  'deleting a monitor while the user has taken the keyboard to the topic line': {
    path: '/app/monitors/manage',
    hold: (held) => vi.mocked(deleteMonitor).mockReturnValue(held as never),
    start: async (user) => deleteFirstRow(user),
    move: async (user) => user.click(screen.getByRole('textbox', { name: 'Topic to monitor…' })),
    answer: undefined,
  },
  'saving monitor settings, which returns to the monitor': {
    path: '/app/monitors/m1/settings?tab=match',
    hold: (held) => {
      vi.mocked(fetchMonitor).mockResolvedValue({ ...MONITORS[0], minCosine: 0.5 });
      vi.mocked(updateMonitorSources).mockReturnValue(held as never);
    },
    start: async (user) => {
      await user.click(await screen.findByRole('button', { name: 'Strict' }));
      await waitFor(() => expect(screen.getByRole('button', { name: 'Save' })).toBeEnabled());
      await user.click(screen.getByRole('button', { name: 'Save' }));
      expect(updateMonitorSources).toHaveBeenCalled();
    },
    // Edits on their way to the service are not lost: the way out asks nothing.
    move: async (user) => {
      await user.click(screen.getByRole('link', { name: 'Leave' }));
      await screen.findByRole('heading', { name: 'Elsewhere' });
      expect(screen.queryByRole('dialog')).toBeNull();
    },
    answer: MONITORS[0],
  },
};

async function deleteFirstRow(user: User) {
  const row = (await screen.findByRole('link', { name: 'Grid storage' })).closest('li') as HTMLElement;
  await user.click(within(row).getByRole('button', { name: 'Delete' }));
  await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
  await waitFor(() => expect(deleteMonitor).toHaveBeenCalled());
}

const unregister: Array<() => void> = [];

/** The address as the router last committed it. */
const where = { path: '' };
function Probe() {
  const location = useLocation();
  useLayoutEffect(() => {
    where.path = location.pathname;
  }, [location]);
  return null;
}

/** The pages as the application mounts them, under a router like its own, with a way out. */
function renderApp(path: string) {
  renderWithTexts(
    <MemoryRouter initialEntries={[path]}>
      <ConfirmProvider>
        <AppTopBarProvider>
          <Link to="/elsewhere">Leave</Link>
          <Routes>
            <Route path="/app/official-onboarding" element={<OfficialOnboardingPage />} />
            <Route path="/app/guarded" element={<OfficialOnboardingGate><p>Inside</p></OfficialOnboardingGate>} />
            <Route path="/app/monitors/manage" element={<ManagePage />} />
            <Route path="/app/monitors/:id/settings" element={<MonitorSettingsRoute />} />
            <Route path="/elsewhere" element={<h1>Elsewhere</h1>} />
            <Route path="*" element={<h1>Moved</h1>} />
          </Routes>
          <Probe />
        </AppTopBarProvider>
      </ConfirmProvider>
    </MemoryRouter>,
  );
}

beforeEach(() => {
  installViewport(1280);
  useSessionStore.setState({ token: 't1', user: normalizeSessionUser({ id: 'u1', email: 'a@b.c', username: 'a' }), impersonation: false });
  useInitConfigStore.setState({ config: null, loaded: true });
  useToastStore.setState({ visible: false, message: '' });
  vi.mocked(fetchOfficialMonitors).mockResolvedValue([{ id: 'o1', title: 'Grid storage' }]);
  vi.mocked(subscribeOfficialMonitor).mockResolvedValue({});
  vi.mocked(fetchMonitors).mockResolvedValue(MONITORS);
  vi.mocked(fetchMonitor).mockResolvedValue(MONITORS[0]);
  vi.mocked(createMonitor).mockResolvedValue({ ...MONITORS[1], id: 'm9', createStep: 'understand' });
});

afterEach(() => {
  cleanup();
  removeViewport();
  for (const undo of unregister.splice(0)) undo();
  vi.clearAllMocks();
  document.body.style.overflow = '';
});

it.each(Object.keys(PLACES))('%s: an answer released after the user moved on moves nothing', async (name) => {
  const place = PLACES[name];
  const held = deferred<unknown>();
  place.hold(held.promise);
  const user = userEvent.setup();
  renderApp(place.path);
  await place.start(user);
  await place.move(user);
  const left = where.path;
  const focused = document.activeElement;

  await act(async () => held.resolve(place.answer));
  await act(() => new Promise((resolve) => setTimeout(resolve, 0)));

  expect(where.path).toBe(left);
  expect(document.activeElement).toBe(focused);
  expect(screen.queryByRole('dialog')).toBeNull();
  expect(useToastStore.getState().visible).toBe(false);
});

it('withdraws the manage page\'s delete question once the user left, and deletes nothing', async () => {
  const user = userEvent.setup();
  renderApp('/app/monitors/manage');
  const row = (await screen.findByRole('link', { name: 'Grid storage' })).closest('li') as HTMLElement;
  await user.click(within(row).getByRole('button', { name: 'Delete' }));
  expect(screen.getByRole('dialog')).toBeInTheDocument();

  // A Back, or a notification's View, while the question is open.
  await act(async () => screen.getByRole('link', { name: 'Leave' }).click());
  await screen.findByRole('heading', { name: 'Elsewhere' });
  await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  expect(deleteMonitor).not.toHaveBeenCalled();
});
