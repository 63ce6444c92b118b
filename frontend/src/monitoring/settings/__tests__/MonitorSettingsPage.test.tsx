// A monitor's settings page against a mocked service: loading, the editors, Save and its failures,
// the resets, the push switches and official monitors.
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import {
  BrowserRouter,
  createMemoryRouter,
  Route,
  RouterProvider,
  Routes,
  useLocation,
  useNavigate,
  type NavigateFunction,
} from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../../foundation/api/apiEnvelope';
import { signInReturnPath } from '../../../foundation/auth/returnPath';
import { AppTopBarProvider } from '../../../foundation/frame/appTopBar';
import { GuestOnly, RequireAuth } from '../../../foundation/frame/guards';
import { ImpersonationBanner } from '../../../foundation/frame/ImpersonationBanner';
import { useSignOut } from '../../../foundation/frame/useSignOut';
import { monitorPath } from '../../../foundation/frame/monitorPaths';
import { INIT_CONFIG_FALLBACK, useInitConfigStore } from '../../../foundation/serviceConfig/initConfig';
import { normalizeSessionUser } from '../../../foundation/session/authSession';
import { useSessionStore } from '../../../foundation/session/useSessionStore';
import { ConfirmProvider } from '../../../foundation/ui/ConfirmProvider';
import { renderWithTexts } from '../../../foundation/ui/__tests__/renderWithTexts';
import type { Monitor } from '../../api/monitorRecords';
import {
  fetchMonitor,
  resetCriteriaPrompt,
  resetJudgeConfig,
  updateJudgeConfig,
  updateMonitorSources,
  updatePushPreference,
  updateSubscription,
  updateTopicScope,
} from '../../api/monitorsApi';
import { MonitorSettingsRoute } from '../MonitorSettingsRoute';
import { expectBusy } from '../../../foundation/ui/__tests__/expectBusy';
import { deferred } from '../../../foundation/__tests__/deferred';

vi.mock('../../api/monitorsApi', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../../api/monitorsApi')>();
  return {
    isOfficialForkRequired: actual.isOfficialForkRequired,
    fetchMonitor: vi.fn(),
    updateMonitorSources: vi.fn(),
    updateTopicScope: vi.fn(),
    updateJudgeConfig: vi.fn(),
    resetJudgeConfig: vi.fn(),
    resetCriteriaPrompt: vi.fn(),
    updatePushPreference: vi.fn(),
    updateSubscription: vi.fn(),
    submitMonitorQualityFeedback: vi.fn(),
  };
});

const monitor = (fields: Partial<Monitor> = {}): Monitor => ({
  id: 'm1',
  title: 'Battery supply chain',
  createdAt: '2026-01-01T00:00:00Z',
  minCosine: 0.5,
  topicScope: { focus: ['cell production'], exclude: [], notes: '' },
  judge: { quoteMaxLength: 4000, criteriaPrompt: 'Wake on contracts' },
  criteriaPromptDefault: 'Default prompt',
  ...fields,
});

let router: ReturnType<typeof createMemoryRouter>;

async function renderAt(entry = '/app/monitors/m1/settings') {
  router = createMemoryRouter(
    [
      {
        path: '/app/monitors/:id/settings',
        element: (
          <ConfirmProvider>
            <AppTopBarProvider>
              <MonitorSettingsRoute />
            </AppTopBarProvider>
          </ConfirmProvider>
        ),
      },
      { path: '*', element: <p>elsewhere</p> },
    ],
    { initialEntries: [entry] },
  );
  renderWithTexts(<RouterProvider router={router} />);
  await settle();
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const saveButton = () => screen.queryByRole('button', { name: 'Save' });
const tabButton = (name: string) => screen.getByRole('button', { name: new RegExp(`^${name}`) });
const hasDirtyDot = (name: string) => tabButton(name).querySelector('[data-dirty-dot]') !== null;
const footerStatus = () => screen.getByRole('status').textContent;
const readout = () => screen.getByTestId('sensitivity-readout').textContent;
const slider = () => screen.getByRole('slider', { name: 'Match sensitivity threshold' });
const promptBox = () => screen.getByRole('textbox', { name: 'Wake prompt' });
const location = () => router.state.location.pathname + router.state.location.search;

beforeEach(() => {
  useInitConfigStore.setState({ config: null, loaded: true });
});

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
  document.body.style.overflow = '';
});

describe('tabs in the address', () => {
  it('opens an older alias on the match tab; choosing a tab rewrites only tab, in place', async () => {
    const user = userEvent.setup();
    vi.mocked(fetchMonitor).mockResolvedValue(monitor());
    await renderAt('/app/monitors/m1/settings?from=home&tab=gate');
    expect(tabButton('Matching')).toHaveAttribute('aria-pressed', 'true');
    expect(slider()).toBeInTheDocument();

    await user.click(tabButton('Focus area'));
    expect(location()).toBe('/app/monitors/m1/settings?from=home');
    expect(router.state.historyAction).toBe('REPLACE');
    expect(screen.getByRole('textbox', { name: 'Notes' })).toBeInTheDocument();

    await user.click(tabButton('Matching'));
    expect(location()).toBe('/app/monitors/m1/settings?from=home&tab=match');
    expect(router.state.historyAction).toBe('REPLACE');
  });
});

describe('sensitivity', () => {
  it('reads a stored 0.9 as 90 with the warning, no preset, and saving nothing for it', async () => {
    vi.mocked(fetchMonitor).mockResolvedValue(monitor({ minCosine: 0.9 }));
    await renderAt('/app/monitors/m1/settings?tab=match');
    expect(readout()).toBe('90');
    expect(screen.getByText(/Stored value is 90 \(outside the slider range 30–80\)/)).toBeInTheDocument();
    expect(slider()).toHaveValue('80');
    expect(screen.queryAllByRole('button', { pressed: true }).map((b) => b.textContent)).toEqual(['Matching']);
    expect(screen.getByText('Custom')).toBeInTheDocument();
    expect(footerStatus()).toBe('Saved · relevance 90');
    expect(saveButton()).toBeDisabled();
  });

  it('shows 0.455 as 46 with "Normal" active but clean; choosing Normal sets 0.46 and saves only it', async () => {
    const user = userEvent.setup();
    vi.mocked(fetchMonitor).mockResolvedValue(monitor({ minCosine: 0.455 }));
    vi.mocked(updateMonitorSources).mockResolvedValue(monitor({ minCosine: 0.46 }));
    await renderAt('/app/monitors/m1/settings?tab=match');
    expect(readout()).toBe('46');
    expect(screen.getByRole('button', { name: 'Normal' })).toHaveAttribute('aria-pressed', 'true');
    expect(hasDirtyDot('Matching')).toBe(false);

    await user.click(screen.getByRole('button', { name: 'Normal' }));
    expect(hasDirtyDot('Matching')).toBe(true);
    expect(footerStatus()).toBe('Unsaved · relevance 46');
    await user.click(saveButton()!);
    expect(updateMonitorSources).toHaveBeenCalledWith('m1', { minCosine: 0.46 });
    expect(updateTopicScope).not.toHaveBeenCalled();
    expect(updateJudgeConfig).not.toHaveBeenCalled();
    expect(location()).toBe(monitorPath('m1'));
    expect(router.state.historyAction).toBe('PUSH');
  });

  it.each([
    [47, 'Would match', 'Would be blocked'],
    [55, 'Would match', 'Would be blocked'],
    [56, 'Would be blocked', 'Would be blocked'],
  ])('the slider at %i: the sample at 55 reads "%s", the one at 40 "%s"', async (position, at55, at40) => {
    vi.mocked(fetchMonitor).mockResolvedValue(monitor());
    await renderAt('/app/monitors/m1/settings?tab=match');
    fireEvent.change(slider(), { target: { value: String(position) } });
    expect(readout()).toBe(String(position));
    const samples = screen.getAllByRole('listitem');
    expect(samples[1]).toHaveTextContent(`55%${at55}`);
    expect(samples[2]).toHaveTextContent(`40%${at40}`);
    vi.mocked(updateMonitorSources).mockResolvedValue(monitor());
    fireEvent.click(saveButton()!);
    await settle();
    expect(updateMonitorSources).toHaveBeenCalledWith('m1', { minCosine: position / 100 });
  });
});

describe('wake prompt and notes', () => {
  it('shows the default prompt while the prompt is empty, dirty only once edited', async () => {
    vi.mocked(fetchMonitor).mockResolvedValue(monitor({ judge: { quoteMaxLength: 4000, criteriaPrompt: '' } }));
    await renderAt('/app/monitors/m1/settings?tab=match');
    expect(promptBox()).toHaveValue('Default prompt');
    expect(hasDirtyDot('Matching')).toBe(false);
    fireEvent.change(promptBox(), { target: { value: 'Default prompt, and deals' } });
    expect(hasDirtyDot('Matching')).toBe(true);
    expect(footerStatus()).toBe('Unsaved · Wake strategy');
  });

  it.each([
    ['the prompt', '?tab=match', 'Wake prompt', 2000],
    ['the notes', '', 'Notes', 1000],
  ])('cuts %s at its limit without splitting a character', async (_name, query, label, limit) => {
    vi.mocked(fetchMonitor).mockResolvedValue(monitor());
    await renderAt(`/app/monitors/m1/settings${query}`);
    const box = screen.getByRole('textbox', { name: label });
    fireEvent.change(box, { target: { value: `${'a'.repeat(limit - 1)}\u{1F600}tail` } });
    expect(box).toHaveValue('a'.repeat(limit - 1));
  });
});

describe('Save', () => {
  it('sends only the changed exclude list and reads "Unsaved · focus area" first', async () => {
    const user = userEvent.setup();
    vi.mocked(fetchMonitor).mockResolvedValue(monitor());
    vi.mocked(updateTopicScope).mockResolvedValue(monitor());
    await renderAt();
    await user.type(screen.getByRole('textbox', { name: 'Leave out' }), 'stock tips{Enter}');
    expect(hasDirtyDot('Focus area')).toBe(true);
    expect(hasDirtyDot('Matching')).toBe(false);
    expect(footerStatus()).toBe('Unsaved · focus area');
    await user.click(saveButton()!);
    expect(updateTopicScope).toHaveBeenCalledWith('m1', { focus: ['cell production'], exclude: ['stock tips'], notes: '' });
    expect(updateMonitorSources).not.toHaveBeenCalled();
    expect(updateJudgeConfig).not.toHaveBeenCalled();
  });

  it('sends sources, then scope, then judge, one after the other', async () => {
    const user = userEvent.setup();
    const calls: string[] = [];
    vi.mocked(fetchMonitor).mockResolvedValue(monitor());
    for (const [fn, name] of [[updateMonitorSources, 'sources'], [updateTopicScope, 'scope'], [updateJudgeConfig, 'judge']] as const) {
      vi.mocked(fn).mockImplementation(async () => {
        calls.push(`${name} start`);
        await Promise.resolve();
        calls.push(`${name} end`);
        return monitor();
      });
    }
    await renderAt();
    await user.type(screen.getByRole('textbox', { name: 'Focus on' }), 'recycling{Enter}');
    await user.click(tabButton('Matching'));
    await user.click(screen.getByRole('button', { name: 'Strict' }));
    fireEvent.change(promptBox(), { target: { value: 'Wake on recalls' } });
    expect(footerStatus()).toBe('Unsaved · focus area · relevance 70 · Wake strategy');
    await user.click(saveButton()!);
    expect(calls).toEqual(['sources start', 'sources end', 'scope start', 'scope end', 'judge start', 'judge end']);
    expect(updateJudgeConfig).toHaveBeenCalledWith('m1', { quoteMaxLength: 4000, criteriaPrompt: 'Wake on recalls' });
    expect(location()).toBe(monitorPath('m1'));
    expect(router.state.historyAction).toBe('PUSH');
  });

  it.each([
    ['its message', new ApiError('focus, exclude and notes are required', 400), 'focus, exclude and notes are required'],
    ['the read-only text', new ApiError('OFFICIAL_MONITOR_FORK_REQUIRED: read-only', 403), 'Official monitors are read-only. Editing is not available yet.'],
    ['the fallback', new Error('socket closed'), 'Save failed'],
  ])('a failing second write keeps the first, reloads the service values and shows %s', async (_name, failure, shown) => {
    const user = userEvent.setup();
    vi.mocked(fetchMonitor).mockResolvedValueOnce(monitor()).mockResolvedValueOnce(monitor({ minCosine: 0.7 }));
    vi.mocked(updateMonitorSources).mockResolvedValue(monitor({ minCosine: 0.7 }));
    vi.mocked(updateTopicScope).mockRejectedValue(failure);
    await renderAt();
    await user.type(screen.getByRole('textbox', { name: 'Focus on' }), 'recycling{Enter}');
    await user.click(tabButton('Matching'));
    await user.click(screen.getByRole('button', { name: 'Strict' }));
    await user.click(saveButton()!);
    expect(updateJudgeConfig).not.toHaveBeenCalled();
    expect(fetchMonitor).toHaveBeenCalledTimes(2);
    expect(await screen.findByRole('alert')).toHaveTextContent(shown);
    expect(readout()).toBe('70');
    expect(hasDirtyDot('Focus area')).toBe(false);
    expect(footerStatus()).toBe('Saved · relevance 70');
    expect(location()).toBe('/app/monitors/m1/settings?tab=match');
  });

  it('is not offered after a failed load; Retry loads the monitor and brings it back', async () => {
    const user = userEvent.setup();
    vi.mocked(fetchMonitor).mockRejectedValueOnce(new ApiError('Monitor not found', 404)).mockResolvedValueOnce(monitor());
    await renderAt();
    expect(screen.getByRole('alert')).toHaveTextContent('Monitor not found');
    expect(saveButton()).toBeNull();
    expect(screen.queryByRole('textbox', { name: 'Focus on' })).toBeNull();
    expect(screen.queryByRole('switch')).toBeNull();

    await user.click(screen.getByRole('button', { name: 'Retry' }));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(saveButton()).toBeDisabled();
    expect(screen.getByText('cell production')).toBeInTheDocument();
  });

  it.each([
    ['loads', true],
    ['fails again', false],
  ])('keeps the keyboard in the page when Retry %s', async (_, loads) => {
    const user = userEvent.setup();
    const answer = deferred<Monitor>();
    vi.mocked(fetchMonitor).mockRejectedValueOnce(new ApiError('Monitor not found', 404)).mockReturnValueOnce(answer.promise);
    await renderAt();
    screen.getByRole('button', { name: 'Retry' }).focus();
    await user.keyboard('{Enter}');
    const place = screen.getByText('Loading…').parentElement!;
    expect(place).toHaveFocus();

    await act(async () => (loads ? answer.resolve(monitor()) : answer.reject(new ApiError('Still not found', 404))));
    if (loads) {
      expect(place).toHaveFocus();
      expect(place).toContainElement(screen.getByRole('textbox', { name: 'Focus on' }));
    } else {
      expect(screen.getByRole('alert')).toHaveTextContent('Still not found');
      expect(screen.getByRole('alert')).toHaveFocus();
    }
  });
});

describe('resets and loads', () => {
  it('a judge reset takes the service judge and keeps unsaved tags with their dot', async () => {
    const user = userEvent.setup();
    vi.mocked(fetchMonitor).mockResolvedValue(monitor());
    vi.mocked(resetJudgeConfig).mockResolvedValue(monitor({ judge: { quoteMaxLength: 4000, criteriaPrompt: '' } }));
    await renderAt();
    await user.type(screen.getByRole('textbox', { name: 'Focus on' }), 'recycling{Enter}');
    await user.click(tabButton('Matching'));
    fireEvent.change(promptBox(), { target: { value: 'Unsaved prompt' } });
    await user.click(screen.getByRole('button', { name: 'Restore recommended settings' }));
    expect(resetJudgeConfig).toHaveBeenCalledWith('m1');
    expect(promptBox()).toHaveValue('Default prompt');
    expect(hasDirtyDot('Matching')).toBe(false);
    expect(hasDirtyDot('Focus area')).toBe(true);
    await user.click(tabButton('Focus area'));
    expect(screen.getByText('recycling')).toBeInTheDocument();
  });

  it('a prompt reset reads "Loading…" while it runs and a failure leaves the edits as they were', async () => {
    const user = userEvent.setup();
    let fail: (reason: unknown) => void = () => {};
    vi.mocked(fetchMonitor).mockResolvedValue(monitor());
    vi.mocked(resetCriteriaPrompt).mockImplementation(() => new Promise((_resolve, reject) => (fail = reject)));
    await renderAt('/app/monitors/m1/settings?tab=match');
    fireEvent.change(promptBox(), { target: { value: 'Unsaved prompt' } });
    await user.click(screen.getByRole('button', { name: 'Restore create-time prompt' }));
    expectBusy(screen.getByRole('button', { name: 'Loading…' }));
    expect(screen.getByRole('button', { name: 'Restore recommended settings' })).toBeEnabled();
    await act(async () => fail(new ApiError('Prompt history unavailable', 503)));
    expect(screen.getByRole('alert')).toHaveTextContent('Prompt history unavailable');
    expect(promptBox()).toHaveValue('Unsaved prompt');
    expect(screen.getByRole('button', { name: 'Restore create-time prompt' })).toBeEnabled();
  });

  it('drops the answer for a monitor that was left while it loaded', async () => {
    let answerFirst: (value: Monitor) => void = () => {};
    vi.mocked(fetchMonitor)
      .mockImplementationOnce(() => new Promise((resolve) => (answerFirst = resolve)))
      .mockResolvedValueOnce(monitor({ id: 'm2', title: 'Grid auctions' }));
    await renderAt();
    await act(() => router.navigate('/app/monitors/m2/settings'));
    await settle();
    await act(async () => answerFirst(monitor({ title: 'Stale answer' })));
    expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent('Grid auctions');
    expect(screen.queryByText('Stale answer')).toBeNull();
  });

  it('shows the default sensitivity for a monitor without one, and loads again when the default changes', async () => {
    vi.mocked(fetchMonitor).mockResolvedValue(monitor({ minCosine: undefined }));
    await renderAt('/app/monitors/m1/settings?tab=match');
    expect(readout()).toBe('46');
    act(() =>
      useInitConfigStore.setState({
        config: { ...INIT_CONFIG_FALLBACK, monitor: { ...INIT_CONFIG_FALLBACK.monitor, defaultMinCosine: 0.52 } },
      }),
    );
    await settle();
    expect(fetchMonitor).toHaveBeenCalledTimes(2);
    expect(readout()).toBe('52');
    expect(footerStatus()).toBe('Saved · relevance 52');
  });
});

describe('push preferences', () => {
  it('sends an own monitor\'s push switch at once and shows its failure', async () => {
    const user = userEvent.setup();
    vi.mocked(fetchMonitor).mockResolvedValue(monitor());
    vi.mocked(updatePushPreference).mockResolvedValueOnce(monitor({ pushOnDevelopmentUpdate: true }));
    await renderAt();
    expect(screen.getAllByRole('switch')).toHaveLength(1);
    const push = screen.getByRole('switch', { name: 'Also push when a development is updated' });
    await user.click(push);
    expect(updatePushPreference).toHaveBeenCalledWith('m1', true);
    expect(push).toHaveAttribute('aria-checked', 'true');
    expect(saveButton()).toBeDisabled();

    vi.mocked(updatePushPreference).mockRejectedValueOnce(new Error('offline'));
    await user.click(push);
    expect(screen.getByRole('alert')).toHaveTextContent('Failed to update push preference');
    expect(push).toHaveAttribute('aria-checked', 'true');
  });

  it('keeps an official monitor read-only apart from its subscription switches', async () => {
    const user = userEvent.setup();
    vi.mocked(fetchMonitor).mockResolvedValue(
      monitor({ isOfficial: true, subscriptionMuted: false, subscriptionPushOnDevelopmentUpdate: false }),
    );
    vi.mocked(updateSubscription).mockResolvedValueOnce({ muted: true }).mockResolvedValueOnce({ pushOnDevelopmentUpdate: true });
    await renderAt();
    expect(saveButton()).toBeNull();
    expect(screen.getByRole('button', { name: 'Back' })).toBeInTheDocument();
    expect(footerStatus()).toBe('Official shared monitor — settings are read-only. You can unsubscribe.');
    const body = screen.getByTestId('settings-body');
    expect(body).toHaveAttribute('aria-disabled', 'true');
    expect(within(body).getByRole('textbox', { name: 'Focus on' })).toBeDisabled();
    expect(within(body).getByRole('textbox', { name: 'Notes' })).toBeDisabled();

    await user.click(screen.getByRole('switch', { name: 'Mute alerts' }));
    await user.click(screen.getByRole('switch', { name: 'Also push when a development is updated' }));
    expect(vi.mocked(updateSubscription).mock.calls).toEqual([
      ['m1', { muted: true }],
      ['m1', { pushOnDevelopmentUpdate: true }],
    ]);
    expect(updatePushPreference).not.toHaveBeenCalled();
    expect(screen.getByRole('switch', { name: 'Mute alerts' })).toHaveAttribute('aria-checked', 'true');

    await user.click(screen.getByRole('button', { name: 'Back' }));
    expect(location()).toBe(monitorPath('m1'));
    expect(router.state.historyAction).toBe('PUSH');
  });
  it.each([
    ['the read-only text', new ApiError('OFFICIAL_MONITOR_FORK_REQUIRED: read-only', 403), 'Official monitors are read-only. Editing is not available yet.'],
    ['its message', new ApiError('subscription locked', 409), 'subscription locked'],
    ['the fallback', new Error('socket closed'), 'Failed to update mute'],
  ])('a refused mute leaves the switch and shows %s', async (_name, failure, shown) => {
    const user = userEvent.setup();
    vi.mocked(fetchMonitor).mockResolvedValue(monitor({ isOfficial: true, subscriptionMuted: false }));
    vi.mocked(updateSubscription).mockRejectedValueOnce(failure);
    await renderAt();
    await user.click(screen.getByRole('switch', { name: 'Mute alerts' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(shown);
    expect(screen.getByRole('switch', { name: 'Mute alerts' })).toHaveAttribute('aria-checked', 'false');
  });
});

describe('leaving with unsaved edits', () => {
  // The page as it runs: a browser router over the window's own history, which Back walks.
  const START = '/app/monitors/m1/settings?tab=match';
  const here = () => window.location.pathname + window.location.search;
  const question = () => screen.queryByRole('dialog', { name: 'Leave without saving?' });
  let navigate: NavigateFunction = () => undefined;

  function Navigator() {
    navigate = useNavigate();
    return null;
  }

  async function renderInWindow() {
    window.history.replaceState({ idx: 0, key: 'earlier', usr: null }, '', '/app/notifications');
    window.history.pushState({ idx: 1, key: 'settings', usr: null }, '', START);
    renderWithTexts(
      <BrowserRouter>
        <ConfirmProvider>
          <AppTopBarProvider>
            <Routes>
              <Route path="/app/monitors/:id/settings" element={<MonitorSettingsRoute />} />
              <Route path="*" element={<p>elsewhere</p>} />
            </Routes>
          </AppTopBarProvider>
          <Navigator />
        </ConfirmProvider>
      </BrowserRouter>,
    );
    await settle();
  }

  it.each([
    ['a link to another page', '/app/home', () => navigate('/app/home')],
    ['another monitor', '/app/monitors/m2/settings', () => navigate('/app/monitors/m2/settings')],
    ['Back', '/app/notifications', () => window.history.back()],
  ])('%s asks first: "Stay" keeps the edits, "Leave" discards them', async (_way, target, go) => {
    const user = userEvent.setup();
    vi.mocked(fetchMonitor).mockResolvedValue(monitor());
    await renderInWindow();
    await user.click(screen.getByRole('button', { name: 'Strict' }));
    expect(footerStatus()).toMatch(/^Unsaved/);

    act(() => void go());
    await waitFor(() => expect(question()).toBeInTheDocument());
    await settle();
    expect(here()).toBe(START);
    await user.click(within(question()!).getByRole('button', { name: 'Stay' }));
    expect(question()).toBeNull();
    expect(here()).toBe(START);
    expect(footerStatus()).toMatch(/^Unsaved/);
    // Moving between the tabs stays on the page and asks nothing.
    await user.click(tabButton('Focus area'));
    expect(question()).toBeNull();
    expect(here()).toBe('/app/monitors/m1/settings');

    act(() => void go());
    await waitFor(() => expect(question()).toBeInTheDocument());
    await user.click(within(question()!).getByRole('button', { name: 'Leave' }));
    await waitFor(() => expect(window.location.pathname).toBe(target));
    await settle();
    expect(question()).toBeNull();
    expect(updateMonitorSources).not.toHaveBeenCalled();
  });

  it('asks nothing without edits, nor after Save, nor when Cancel discards them', async () => {
    const user = userEvent.setup();
    vi.mocked(fetchMonitor).mockResolvedValue(monitor());
    vi.mocked(updateMonitorSources).mockResolvedValue(monitor({ minCosine: 0.7 }));
    await renderInWindow();
    act(() => void navigate('/app/home'));
    expect(here()).toBe('/app/home');

    for (const way of ['Save', 'Cancel']) {
      act(() => void navigate(START));
      await settle();
      await user.click(screen.getByRole('button', { name: 'Strict' }));
      await user.click(screen.getByRole('button', { name: way }));
      await settle();
      expect(question()).toBeNull();
      expect(here()).toBe(monitorPath('m1'));
    }
    expect(updateMonitorSources).toHaveBeenCalledTimes(1);
  });
});

describe('ending the session with unsaved edits', () => {
  const START = '/app/monitors/m1/settings?tab=match';

  function SignOutButton() {
    const signOut = useSignOut();
    return (
      <button type="button" onClick={() => void signOut()}>
        Log out
      </button>
    );
  }

  /** What the sign-in page would return to after the next sign-in. */
  function SignInProbe() {
    const { state, search } = useLocation();
    return <p data-testid="return-to">{signInReturnPath(state, search)}</p>;
  }

  async function renderSignedIn() {
    useSessionStore.setState({
      token: 't-1',
      user: normalizeSessionUser({ id: 'u-7', email: 'ada@quorvel.test', username: 'ada' }),
      impersonation: true,
    });
    window.history.replaceState({ idx: 0, key: 'settings', usr: null }, '', START);
    renderWithTexts(
      <BrowserRouter>
        <ConfirmProvider>
          <AppTopBarProvider>
            <Routes>
              <Route
                path="/app/monitors/:id/settings"
                element={
                  <RequireAuth>
                    <ImpersonationBanner />
                    <SignOutButton />
                    <MonitorSettingsRoute />
                  </RequireAuth>
                }
              />
              <Route path="/login" element={<GuestOnly><SignInProbe /></GuestOnly>} />
            </Routes>
          </AppTopBarProvider>
        </ConfirmProvider>
      </BrowserRouter>,
    );
    await settle();
  }

  afterEach(() => useSessionStore.setState({ token: null, user: null, impersonation: false }));

  it.each([
    ['"End session"', async (user: ReturnType<typeof userEvent.setup>) => user.click(screen.getByRole('button', { name: 'End session' }))],
    [
      '"Log out", once confirmed',
      async (user: ReturnType<typeof userEvent.setup>) => {
        await user.click(screen.getByRole('button', { name: 'Log out' }));
        await user.click(within(screen.getByRole('dialog', { name: 'Log out?' })).getByRole('button', { name: 'Log out' }));
      },
    ],
  ])('%s leaves at once, and the sign-in page does not return to the settings', async (_way, leave) => {
    const user = userEvent.setup();
    vi.mocked(fetchMonitor).mockResolvedValue(monitor());
    await renderSignedIn();
    await user.click(screen.getByRole('button', { name: 'Strict' }));
    // The banner is a status line too.
    expect(screen.getAllByRole('status').map((node) => node.textContent)).toContainEqual(expect.stringMatching(/^Unsaved/));

    // The question must not even flash up before the cleared session takes the page away.
    let asked = false;
    const watch = new MutationObserver(() => {
      asked ||= screen.queryByRole('dialog', { name: 'Leave without saving?' }) !== null;
    });
    watch.observe(document.body, { subtree: true, childList: true });
    await leave(user);
    await settle();
    watch.disconnect();
    expect(asked).toBe(false);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(window.location.pathname).toBe('/login');
    expect(useSessionStore.getState().token).toBeNull();
    expect(screen.getByTestId('return-to')).toHaveTextContent(/^\/app\/monitors$/);
  });
});

describe('help', () => {
  it('opens at the section of its "?" button, locks the page scroll and closes on Escape', async () => {
    const user = userEvent.setup();
    const scrollTo = vi.fn();
    Object.defineProperty(HTMLElement.prototype, 'scrollTo', { value: scrollTo, configurable: true });
    vi.mocked(fetchMonitor).mockResolvedValue(monitor());
    await renderAt('/app/monitors/m1/settings?tab=match');
    await user.click(screen.getByRole('button', { name: 'Help: Match sensitivity' }));
    const dialog = screen.getByRole('dialog', { name: 'Settings help' });
    expect(document.body.style.overflow).toBe('hidden');
    await waitFor(() => expect(scrollTo).toHaveBeenCalledWith(expect.objectContaining({ behavior: 'smooth' })));
    expect(within(dialog).getAllByRole('heading', { level: 3 }).map((h) => h.textContent)).toEqual(['Focus area', 'Matching']);

    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.body.style.overflow).toBe('');
    delete (HTMLElement.prototype as { scrollTo?: unknown }).scrollTo;
  });
});
