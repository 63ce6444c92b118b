// The newcomer's catalogue: preselection, paging, the ordered selection and subscribe outcomes.
import { act, cleanup, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useEffect } from 'react';
import { MemoryRouter, Route, Routes, useLocation, useNavigationType } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { translate } from '../../../foundation/i18n/i18n';
import { normalizeSessionUser } from '../../../foundation/session/authSession';
import { useSessionStore } from '../../../foundation/session/useSessionStore';
import { renderWithTexts } from '../../../foundation/ui/__tests__/renderWithTexts';
import { Toaster } from '../../../foundation/ui/Toaster';
import { useToastStore } from '../../../foundation/ui/toastStore';
import { fetchCurrentUser, skipOfficialOnboarding } from '../../../foundation/user/userApi';
import { fetchOfficialMonitors, subscribeOfficialMonitor } from '../../api/monitorsApi';
import { OfficialOnboardingPage } from '../OfficialOnboardingPage';
import { askNotificationPermission } from '../landing';

vi.mock('../../api/monitorsApi', () => ({ fetchOfficialMonitors: vi.fn(), subscribeOfficialMonitor: vi.fn() }));
vi.mock('../../../foundation/user/userApi', () => ({ fetchCurrentUser: vi.fn(), skipOfficialOnboarding: vi.fn() }));
vi.mock('../landing', async (importOriginal) => ({ ...(await importOriginal<object>()), askNotificationPermission: vi.fn() }));

const catalogue = (count: number) => Array.from({ length: count }, (_, i) => ({ id: `o${i + 1}`, title: `Official ${i + 1}` }));
const where = { path: '', type: '' };

function Probe() {
  const location = useLocation();
  const type = useNavigationType();
  useEffect(() => {
    Object.assign(where, { path: location.pathname, type });
  }, [location, type]);
  return null;
}

async function renderPage() {
  renderWithTexts(
    <MemoryRouter initialEntries={['/app/official-onboarding']}>
      <Routes>
        <Route path="/app/official-onboarding" element={<OfficialOnboardingPage />} />
        <Route path="*" element={null} />
      </Routes>
      <Probe />
      {/* The root's toaster, which shows the page's toasts. */}
      <Toaster />
    </MemoryRouter>,
  );
  await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
}

const shownTitles = () => screen.queryAllByRole('listitem').map((item) => item.textContent);
const pressedTitles = () => screen.queryAllByRole('button', { pressed: true }).map((b) => b.textContent);
const continueButton = () => screen.getByRole('button', { name: translate('monitors.official.onboardingContinue') });

beforeEach(() => {
  useSessionStore.setState({ token: 't1', user: normalizeSessionUser({ id: 'u1', email: 'a@b.c', username: 'a' }), impersonation: false });
  useToastStore.setState({ visible: false, message: '' });
  localStorage.clear();
});

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('catalogue', () => {
  it('of nine pages by eight with the first two selected, keeping the selection across pages', async () => {
    const user = userEvent.setup();
    vi.mocked(fetchOfficialMonitors).mockResolvedValue(catalogue(9));
    await renderPage();
    expect(shownTitles()).toEqual(catalogue(8).map((m) => m.title));
    expect(pressedTitles()).toEqual(['Official 1', 'Official 2']);
    expect(screen.getByText('Selected 2')).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Official 2' }));
    await user.click(screen.getByRole('button', { name: translate('monitors.official.onboardingShuffle') }));
    expect(shownTitles()).toEqual(['Official 9', ...catalogue(7).map((m) => m.title)]);
    await user.click(screen.getByRole('button', { name: 'Official 9' }));
    await user.click(screen.getByRole('button', { name: translate('monitors.official.onboardingShuffle') }));
    expect(shownTitles()).toEqual(['Official 8', 'Official 9', ...catalogue(6).map((m) => m.title)]);
    expect(screen.getByText('Selected 2')).toBeInTheDocument();

    vi.mocked(subscribeOfficialMonitor).mockResolvedValue({} as never);
    await user.click(continueButton());
    expect(vi.mocked(subscribeOfficialMonitor).mock.calls.map(([id]) => id)).toEqual(['o1', 'o9']);
  });

  it('of one preselects it and offers no other set', async () => {
    vi.mocked(fetchOfficialMonitors).mockResolvedValue(catalogue(1));
    await renderPage();
    expect(pressedTitles()).toEqual(['Official 1']);
    expect(screen.queryByRole('button', { name: translate('monitors.official.onboardingShuffle') })).toBeNull();
  });

  it('names the switch of an entry sent without a title (as an id alone reads) as an untitled monitor', async () => {
    // What the catalogue call resolves to for the entries {id: "o1"}, {id: "o2", title: "  "} and a titled one.
    vi.mocked(fetchOfficialMonitors).mockResolvedValue([{ id: 'o1', title: '' }, { id: 'o2', title: '  ' }, { id: 'o3', title: 'Grid storage' }]);
    await renderPage();
    const untitled = screen.getAllByRole('button', { name: 'Untitled monitor' });
    expect(untitled.map((entry) => entry.getAttribute('aria-pressed'))).toEqual(['true', 'true']);
    expect(screen.getByRole('button', { name: 'Grid storage', pressed: false })).toBeInTheDocument();
  });

  it.each([
    ['empty', () => vi.mocked(fetchOfficialMonitors).mockResolvedValue([])],
    ['failing', () => vi.mocked(fetchOfficialMonitors).mockRejectedValue(new Error('down'))],
  ])('%s leaves for the monitor list, replacing the entry', async (_name, arrange) => {
    arrange();
    await renderPage();
    expect(where).toEqual({ path: '/app/monitors', type: 'REPLACE' });
  });
});

describe('continue', () => {
  const subscribeFailing = (failing: string[]) =>
    vi.mocked(subscribeOfficialMonitor).mockImplementation(async (id) => {
      if (failing.includes(id)) throw new Error(`refused ${id}`);
      return {} as never;
    });

  async function chooseThreeAndContinue() {
    const user = userEvent.setup();
    vi.mocked(fetchOfficialMonitors).mockResolvedValue(catalogue(3));
    await renderPage();
    await user.click(screen.getByRole('button', { name: 'Official 3' }));
    await user.click(continueButton());
  }

  it('with one of three failing goes home without a message and asks for notifications', async () => {
    subscribeFailing(['o2']);
    await chooseThreeAndContinue();
    await waitFor(() => expect(where).toEqual({ path: '/app/home', type: 'REPLACE' }));
    expect(useToastStore.getState().visible).toBe(false);
    expect(askNotificationPermission).toHaveBeenCalledTimes(1);
  });

  it('with all three failing stays, toasts the last error and may try again', async () => {
    subscribeFailing(['o1', 'o2', 'o3']);
    await chooseThreeAndContinue();
    expect(await screen.findByText('refused o3')).toBeInTheDocument();
    expect(where.path).toBe('/app/official-onboarding');
    expect(askNotificationPermission).not.toHaveBeenCalled();
    expect(continueButton()).toBeEnabled();
  });

  it('is disabled while nothing is selected', async () => {
    const user = userEvent.setup();
    vi.mocked(fetchOfficialMonitors).mockResolvedValue(catalogue(1));
    await renderPage();
    await user.click(screen.getByRole('button', { name: 'Official 1' }));
    expect(continueButton()).toBeDisabled();
  });
});

it('skip leaves for the monitor list even when the service refuses it, remembering it locally', async () => {
  const user = userEvent.setup();
  vi.mocked(fetchOfficialMonitors).mockResolvedValue(catalogue(2));
  vi.mocked(skipOfficialOnboarding).mockRejectedValue(new Error('down'));
  vi.mocked(fetchCurrentUser).mockResolvedValue({ _id: 'u1' } as never);
  await renderPage();
  await user.click(screen.getByRole('button', { name: translate('monitors.official.onboardingSkip') }));
  await waitFor(() => expect(where).toEqual({ path: '/app/monitors', type: 'REPLACE' }));
  expect(localStorage.getItem('quorvel_official_onboarding_skipped:u1')).toBe('1');
});

it('without a session opens sign-in', async () => {
  useSessionStore.setState({ token: null, user: null, impersonation: false });
  vi.mocked(fetchOfficialMonitors).mockResolvedValue(catalogue(2));
  await renderPage();
  expect(where).toEqual({ path: '/login', type: 'REPLACE' });
  expect(fetchOfficialMonitors).not.toHaveBeenCalled();
});
