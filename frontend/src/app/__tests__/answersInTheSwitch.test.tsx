// Answers that land in the first moments after the user moved on. The router draws every change
// of address as a transition, and React runs the old view's effect cleanups for such a commit in a
// later task, while the next view is already on screen. Each place below waits for an answer; the
// user moves on (outside `act`, so React schedules the work as the browser would), and the answer
// is released from a layout effect of the commit that draws the next view, before those cleanups.
// Nothing may follow from it there: no navigation, no focus taken, no preview, no toast, and no
// record of the view left shown in the next one.
import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, expect, it } from 'vitest';
import type { Deferred } from '../../foundation/__tests__/deferred';
import { installViewport } from '../../foundation/frame/__tests__/fakeViewport';
import { i18n } from '../../foundation/i18n/i18n';
import { useSessionStore } from '../../foundation/session/useSessionStore';
import { useToastStore } from '../../foundation/ui/toastStore';
import {
  answer,
  calls,
  currentAddress,
  development,
  hold,
  MONITORS,
  moveAndRelease,
  notification,
  renderApp,
  setUpApp,
  tearDownApp,
} from './heldAnswers';

type User = ReturnType<typeof userEvent.setup>;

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

beforeEach(setUpApp);
afterEach(tearDownApp);

it.each(Object.entries(PLACES))('%s', async (_name, place) => {
  const user = userEvent.setup();
  installViewport(place.width ?? 1280);
  renderApp(place.path);
  const { held, value } = await place.start(user);
  const to = place.to ?? '/elsewhere';
  const session = useSessionStore.getState().token;
  const language = i18n.language;
  const before = calls.length;
  const { focused } = await moveAndRelease(to, () => held.resolve(value));

  expect(currentAddress()).toBe(to);
  expect(document.activeElement).toBe(focused);
  expect(screen.queryByRole('dialog')).toBeNull();
  expect(useToastStore.getState().visible).toBe(false);
  expect(useSessionStore.getState().token).toBe(session);
  expect(i18n.language).toBe(language);
  if (place.absent) expect(document.body).not.toHaveTextContent(place.absent);
  if (place.untouched) expect(calls.slice(before).filter(place.untouched)).toEqual([]);
});
