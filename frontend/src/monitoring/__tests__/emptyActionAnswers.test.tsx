// Actions that the service answers with an empty body took place: subscribing, a mute change and
// a feedback report show their success and leave nothing pending. The views call the real API
// functions; only the HTTP layer answers.
import { act, cleanup, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createMemoryRouter, MemoryRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { answerEveryCall, EMPTY_BODY } from '../../foundation/api/__tests__/wrongShapes';
import { AppTopBarProvider } from '../../foundation/frame/appTopBar';
import { installViewport, removeViewport } from '../../foundation/frame/__tests__/fakeViewport';
import { useInitConfigStore } from '../../foundation/serviceConfig/initConfig';
import { normalizeSessionUser } from '../../foundation/session/authSession';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { ConfirmProvider } from '../../foundation/ui/ConfirmProvider';
import { renderWithTexts } from '../../foundation/ui/__tests__/renderWithTexts';
import { useToastStore } from '../../foundation/ui/toastStore';
import { MonitorQualityFeedbackDialog } from '../feedback/MonitorQualityFeedbackDialog';
import { ManagePage } from '../manage/ManagePage';
import { OfficialOnboardingPage } from '../onboarding/OfficialOnboardingPage';
import { MonitorSettingsRoute } from '../settings/MonitorSettingsRoute';

vi.mock('../onboarding/landing', async (importOriginal) => ({ ...(await importOriginal<object>()), askNotificationPermission: vi.fn() }));

const answer = answerEveryCall();

const GRID = { id: 'o2', title: 'Grid storage', createdAt: '2025-01-01T00:00:00Z' };
const subscribed = new Set<string>();

/** The service as these views meet it: every action is answered with an empty body. */
function service(call: string): unknown {
  const [method, url] = call.split(' ');
  if (method !== 'GET') {
    if (url === `/monitors/${GRID.id}/subscribe`) subscribed.add(GRID.id);
    return EMPTY_BODY;
  }
  if (url.startsWith('/monitors?')) return subscribed.has(GRID.id) ? [{ ...GRID, isOfficial: true, subscribedAt: '2026-12-16T00:00:00Z' }] : [];
  if (url === '/monitors/official') return [{ id: GRID.id, title: GRID.title, subscribed: subscribed.has(GRID.id) }];
  if (url === `/monitors/${GRID.id}`) return { ...GRID, isOfficial: true, subscriptionMuted: false };
  throw new Error(`unexpected call ${call}`);
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const sent = () => answer.urls.filter((url) => !url.startsWith('/monitors?') && url !== '/monitors/official' && url !== `/monitors/${GRID.id}`);

beforeEach(() => {
  installViewport(1280);
  subscribed.clear();
  answer.of = service;
  useSessionStore.setState({ token: 't1', user: normalizeSessionUser({ id: 'u1', email: 'a@b.c', username: 'a' }), impersonation: false });
  useInitConfigStore.setState({ config: null, loaded: true });
  useToastStore.setState({ visible: false, message: '' });
});

afterEach(() => {
  cleanup();
  removeViewport();
  document.body.style.overflow = '';
});

describe("an empty answer is the action's success", () => {
  it('subscribing from the catalogue marks the entry subscribed and adds the monitor', async () => {
    const user = userEvent.setup();
    renderWithTexts(
      <MemoryRouter initialEntries={['/app/monitors/manage']}>
        <ConfirmProvider>
          <ManagePage />
        </ConfirmProvider>
      </MemoryRouter>,
    );
    const catalogue = await screen.findByRole('region', { name: 'Hot topics' });
    await user.click(within(catalogue).getByRole('button', { name: 'Subscribe' }));

    expect(await within(catalogue).findByRole('link', { name: 'Open' })).toBeInTheDocument();
    expect(await within(screen.getByRole('list', { name: 'Watchdesk' })).findByRole('link', { name: GRID.title })).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(within(catalogue).queryByText('Loading…')).toBeNull();
    expect(sent()).toEqual([`/monitors/${GRID.id}/subscribe`]);
  });

  it('continuing from the onboarding reaches home', async () => {
    const user = userEvent.setup();
    const router = createMemoryRouter(
      [
        { path: '/app/official-onboarding', element: <OfficialOnboardingPage /> },
        { path: '*', element: <p>elsewhere</p> },
      ],
      { initialEntries: ['/app/official-onboarding'] },
    );
    renderWithTexts(<RouterProvider router={router} />);
    await user.click(await screen.findByRole('button', { name: 'Continue to Home' }));

    await waitFor(() => expect(router.state.location.pathname).toBe('/app/home'));
    expect(useToastStore.getState().visible).toBe(false);
    expect(sent()).toEqual([`/monitors/${GRID.id}/subscribe`]);
  });

  it('a mute change keeps the switch where the user put it', async () => {
    const user = userEvent.setup();
    const router = createMemoryRouter(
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
      ],
      { initialEntries: [`/app/monitors/${GRID.id}/settings`] },
    );
    renderWithTexts(<RouterProvider router={router} />);
    const mute = await screen.findByRole('switch', { name: 'Mute alerts' });
    await user.click(mute);

    await waitFor(() => expect(mute).toBeEnabled());
    expect(mute).toHaveAttribute('aria-checked', 'true');
    expect(screen.queryByRole('alert')).toBeNull();
    expect(sent()).toEqual([`/monitors/${GRID.id}/subscription`]);
  });

  it('a feedback report closes the form with the thanks', async () => {
    const user = userEvent.setup();
    const onClose = vi.fn();
    renderWithTexts(
      <MemoryRouter>
        <MonitorQualityFeedbackDialog open init={{ monitorId: GRID.id, subjectType: 'monitor_overall', sourceSurface: 'monitor_overall' }} onClose={onClose} />
      </MemoryRouter>,
    );
    await user.click(screen.getByRole('button', { name: 'Submit feedback' }));
    await settle();

    expect(onClose).toHaveBeenCalledOnce();
    expect(useToastStore.getState()).toMatchObject({ visible: true, message: 'Got it. We’ll use this to improve matching and sources. Thank you.' });
    expect(screen.getByRole('button', { name: 'Submit feedback' })).toBeEnabled();
    expect(sent()).toEqual(['/feedback/monitor-quality']);
  });
});
