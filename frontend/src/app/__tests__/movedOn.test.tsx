// What the user started is never lost in silence when they move on while it is out: a write
// refused after its page was left or its dialog closed is told as a toast wherever the user now is
// (naming what failed, the monitor and the service's reason) and moves nothing there; a report
// refused after its dialog closed comes back on the next opening for the same subject; and while a
// settings Save is out its editors and resets take nothing, so no edit is dropped and no reset is
// undone by the Save.
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { ApiError } from '../../foundation/api/apiEnvelope';
import { useToastStore } from '../../foundation/ui/toastStore';
import { useKeptFeedbackStore } from '../../monitoring/feedback/keptFeedbackStore';
import {
  answer,
  calls,
  currentAddress,
  hold,
  MONITORS,
  moveAndRelease,
  renderApp,
  settleTurns,
  setUpApp,
  tearDownApp,
} from './heldAnswers';

type User = ReturnType<typeof userEvent.setup>;

const writesSince = (start: number) => calls.slice(start).filter((call) => !call.startsWith('GET '));

function expectToast(message: string) {
  expect(useToastStore.getState()).toMatchObject({ visible: true, type: 'error', message });
}

/** Monitor A's match tab with "Strict" chosen and its Save out, held. */
async function saveStrict(user: User) {
  const held = hold(/^PATCH \/monitors\/a\/sources$/);
  await user.click(await screen.findByRole('button', { name: 'Strict' }));
  await user.click(screen.getByRole('button', { name: 'Save' }));
  await waitFor(() => expect(calls).toContain('PATCH /monitors/a/sources'));
  return held;
}

async function confirmIn(dialogName: string, button: string, user: User) {
  await user.click(within(screen.getByRole('dialog', { name: dialogName })).getByRole('button', { name: button }));
}

const rowOf = async (title: string) => (await screen.findByRole('link', { name: title })).closest('li') as HTMLElement;

beforeEach(() => {
  setUpApp();
  useKeptFeedbackStore.setState({ kept: {} });
});
afterEach(tearDownApp);

// ---- refused after the page was left ----------------------------------------------------------

interface LeftPlace {
  path: string;
  /** Gets the write out and returns how its refusal is settled. */
  start(user: User): Promise<() => void>;
  /** The toast on the next page. */
  told: string;
}

const refuse = (held: ReturnType<typeof hold>, message: string, status = 400) => () =>
  held.reject(new ApiError(message, status));

const LEFT: Record<string, LeftPlace> = {
  'a settings Save': {
    path: '/app/monitors/a/settings?tab=match',
    start: async (user) => refuse(await saveStrict(user), 'Threshold locked by an administrator', 409),
    told: 'Save failed · Grid storage: Threshold locked by an administrator',
  },
  'a settings Save refused as read-only': {
    path: '/app/monitors/a/settings?tab=match',
    start: async (user) => refuse(await saveStrict(user), 'OFFICIAL_MONITOR_FORK_REQUIRED', 403),
    told: 'Save failed · Grid storage: Official monitors are read-only. Editing is not available yet.',
  },
  'a settings Save refused on the page, left during the reload that follows': {
    path: '/app/monitors/a/settings?tab=match',
    async start(user) {
      const save = await saveStrict(user);
      const reload = hold(/^GET \/monitors\/a$/);
      await act(async () => save.reject(new ApiError('Threshold locked by an administrator', 409)));
      await waitFor(() => expect(calls.filter((call) => call === 'GET /monitors/a')).toHaveLength(2));
      return () => reload.resolve(MONITORS[0]);
    },
    told: 'Save failed · Grid storage: Threshold locked by an administrator',
  },
  'the push switch': {
    path: '/app/monitors/a/settings',
    async start(user) {
      const held = hold(/^PATCH \/monitors\/a\/push-preference$/);
      await user.click(await screen.findByRole('switch', { name: 'Also push when a development is updated' }));
      await waitFor(() => expect(calls).toContain('PATCH /monitors/a/push-preference'));
      return refuse(held, 'Push is not available on this plan');
    },
    told: 'Failed to update push preference · Grid storage: Push is not available on this plan',
  },
  'a confirmed delete on the manage page': {
    path: '/app/monitors/manage',
    async start(user) {
      const held = hold(/^DELETE \/monitors\/a$/);
      await user.click(within(await rowOf('Grid storage')).getByRole('button', { name: 'Delete' }));
      await confirmIn('Delete', 'Delete', user);
      await waitFor(() => expect(calls).toContain('DELETE /monitors/a'));
      return refuse(held, 'Monitor is locked', 423);
    },
    told: 'Failed to delete · Grid storage: Monitor is locked',
  },
  'a subscription from the catalogue': {
    path: '/app/monitors/manage',
    async start(user) {
      const held = hold(/^POST \/monitors\/o1\/subscribe$/);
      await screen.findAllByText('Offshore wind');
      const entry = document.querySelector('[data-catalog-id="o1"]') as HTMLElement;
      await user.click(within(entry).getByRole('button', { name: 'Subscribe' }));
      await waitFor(() => expect(calls).toContain('POST /monitors/o1/subscribe'));
      return refuse(held, 'Catalogue is closed');
    },
    told: 'Failed to subscribe · Offshore wind: Catalogue is closed',
  },
  'the first subscriptions on the onboarding page': {
    path: '/app/official-onboarding',
    async start(user) {
      // Both entries chosen at the start are refused, one after the other.
      const held = hold(/^POST \/monitors\/o[12]\/subscribe$/);
      await user.click(await screen.findByRole('button', { name: 'Continue to Home' }));
      await waitFor(() => expect(calls).toContain('POST /monitors/o1/subscribe'));
      return refuse(held, 'Catalogue is closed');
    },
    told: 'Failed to subscribe: Catalogue is closed',
  },
  'a profile save on the account page': {
    path: '/app/me',
    async start(user) {
      answer(/^GET \/users\/me$/, { _id: 'u1', username: 'ada' });
      const held = hold(/^PUT \/users\/me\/profile$/);
      const name = await screen.findByDisplayValue('ada');
      await user.clear(name);
      await user.type(name, 'Ada L.');
      await user.click(screen.getByRole('button', { name: 'Save profile' }));
      await waitFor(() => expect(calls).toContain('PUT /users/me/profile'));
      return refuse(held, 'That name is taken');
    },
    told: 'Save failed: That name is taken',
  },
  'a password change on the account page': {
    path: '/app/me',
    async start(user) {
      const held = hold(/^POST \/users\/me\/password$/);
      await user.type(await screen.findByLabelText('Current password'), 'old-secret');
      await user.type(screen.getByLabelText('New password'), 'new-secret');
      await user.click(screen.getByRole('button', { name: 'Update password' }));
      await waitFor(() => expect(calls).toContain('POST /users/me/password'));
      return refuse(held, 'The current password is wrong');
    },
    told: 'Could not update password: The current password is wrong',
  },
};

it.each(Object.entries(LEFT))('%s: a refusal after the page was left is told there, moving nothing', async (_name, place) => {
  const user = userEvent.setup();
  renderApp(place.path);
  const settle = await place.start(user);
  const { focused } = await moveAndRelease('/elsewhere', settle);

  expectToast(place.told);
  expect(currentAddress()).toBe('/elsewhere');
  expect(document.activeElement).toBe(focused);
  expect(screen.queryByRole('dialog')).toBeNull();
});

// ---- a report refused after its dialog closed -------------------------------------------------

const CLOSE_WAYS: Array<[string, (user: User) => Promise<void>]> = [
  ['Cancel', (user) => user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Cancel' }))],
  ['Escape', (user) => user.keyboard('{Escape}')],
  ['the backdrop', (user) => user.click(screen.getByRole('button', { name: 'Close drawer' }))],
];

describe('a quality report refused after its dialog was closed', () => {
  const openFeedback = async (user: User, title: string) => {
    await user.click(within(await rowOf(title)).getByRole('button', { name: 'Feedback' }));
    return screen.findByRole('dialog', { name: 'Report monitor issue' });
  };
  const pressed = (dialog: HTMLElement) =>
    within(dialog)
      .getAllByRole('button', { pressed: true })
      .map((button) => button.textContent);

  it.each(CLOSE_WAYS)('closed by %s: told, then given back on the next opening for that monitor only', async (_way, close) => {
    const user = userEvent.setup();
    renderApp('/app/monitors/manage');
    const held = hold(/^POST \/feedback\/monitor-quality$/);
    let dialog = await openFeedback(user, 'Grid storage');
    await user.click(within(dialog).getByRole('button', { name: 'Missed important update' }));
    await user.type(within(dialog).getByRole('textbox'), 'The March auction never showed up');
    await user.click(within(dialog).getByRole('button', { name: 'Submit feedback' }));
    await waitFor(() => expect(calls).toContain('POST /feedback/monitor-quality'));
    await close(user);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    const focused = document.activeElement;

    held.reject(new ApiError('Feedback is paused for maintenance', 503));
    await act(settleTurns);
    expectToast('Could not submit feedback: Feedback is paused for maintenance');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(focused);

    // Another monitor's report starts empty, and leaves the kept one where it is.
    dialog = await openFeedback(user, 'Port congestion');
    expect(within(dialog).getByRole('textbox')).toHaveValue('');
    expect(pressed(dialog)).toEqual(['False match / noise']);
    await user.click(within(dialog).getByRole('button', { name: 'Cancel' }));

    dialog = await openFeedback(user, 'Grid storage');
    expect(within(dialog).getByRole('textbox')).toHaveValue('The March auction never showed up');
    expect(pressed(dialog)).toEqual(['Missed important update']);
    await user.click(within(dialog).getByRole('button', { name: 'Cancel' }));

    // Given back once: the opening after that starts afresh, as any opening does.
    dialog = await openFeedback(user, 'Grid storage');
    expect(within(dialog).getByRole('textbox')).toHaveValue('');
  });
});

// ---- what the user does while a settings Save is out ------------------------------------------

interface DuringSave {
  tab: 'Focus area' | 'Matching';
  /** The control the user works on. */
  control: () => HTMLElement;
  /** What the user does to it. */
  use: (user: User, control: HTMLElement) => Promise<void>;
  /** What the control shows before and after: the same. */
  shows: (control: HTMLElement) => unknown;
  outcome: 'saved' | 'refused';
}

const textbox = (name: string) => () => screen.getByRole('textbox', { name });
const typeInto = (text: string) => async (user: User, control: HTMLElement) => {
  await user.click(control);
  await user.type(control, text);
};
const valueOf = (control: HTMLElement) => (control as HTMLInputElement).value;
const readout = () => screen.getByTestId('sensitivity-readout').textContent;

const DURING_SAVE: Record<string, DuringSave> = {
  'typing in the wake prompt, then saved': {
    tab: 'Matching',
    control: textbox('Wake prompt'),
    use: typeInto(' and ports'),
    shows: valueOf,
    outcome: 'saved',
  },
  'typing in the wake prompt, then refused': {
    tab: 'Matching',
    control: textbox('Wake prompt'),
    use: typeInto(' and ports'),
    shows: valueOf,
    outcome: 'refused',
  },
  'typing notes': { tab: 'Focus area', control: textbox('Notes'), use: typeInto('Only the grid'), shows: valueOf, outcome: 'saved' },
  'adding a focus tag': {
    tab: 'Focus area',
    control: textbox('Focus on'),
    use: typeInto('solid state{Enter}'),
    shows: () => screen.queryAllByRole('button', { name: /^Remove/ }).length,
    outcome: 'refused',
  },
  'choosing a preset': {
    tab: 'Matching',
    control: () => screen.getByRole('button', { name: 'Loose' }),
    use: (user, control) => user.click(control),
    shows: readout,
    outcome: 'saved',
  },
  'moving the slider': {
    tab: 'Matching',
    control: () => screen.getByRole('slider', { name: 'Match sensitivity threshold' }),
    use: async (_user, control) => {
      control.focus();
      fireEvent.change(control, { target: { value: '50' } });
    },
    shows: readout,
    outcome: 'refused',
  },
  'restoring the recommended settings': {
    tab: 'Matching',
    control: () => screen.getByRole('button', { name: 'Restore recommended settings' }),
    use: (user, control) => user.click(control),
    shows: () => valueOf(screen.getByRole('textbox', { name: 'Wake prompt' })),
    outcome: 'saved',
  },
  'restoring the create-time prompt': {
    tab: 'Matching',
    control: () => screen.getByRole('button', { name: 'Restore create-time prompt' }),
    use: (user, control) => user.click(control),
    shows: () => valueOf(screen.getByRole('textbox', { name: 'Wake prompt' })),
    outcome: 'refused',
  },
};

describe('while a settings Save is out', () => {
  it.each(Object.entries(DURING_SAVE))('%s: the control keeps the keyboard and takes nothing', async (_name, row) => {
    const user = userEvent.setup();
    answer(/^GET \/monitors\/a$/, { ...MONITORS[0], judge: { criteriaPrompt: 'Wake me for grid storage' } });
    answer(/^POST \/monitors\/a\/judge\/reset/, { ...MONITORS[0], judge: { criteriaPrompt: 'The recommended prompt' } });
    renderApp('/app/monitors/a/settings?tab=match');
    const start = calls.length;
    const held = await saveStrict(user);
    if (row.tab === 'Focus area') await user.click(screen.getByRole('button', { name: 'Focus area' }));
    const control = row.control();
    const before = row.shows(control);

    await row.use(user, control);
    expect(control).toHaveAttribute('aria-disabled', 'true');
    expect(document.activeElement).toBe(control);
    expect(row.shows(control)).toEqual(before);

    if (row.outcome === 'saved') {
      await act(async () => held.resolve({ ...MONITORS[0], minCosine: 0.7 }));
      await waitFor(() => expect(currentAddress()).toBe('/app/monitors?monitor=a'));
    } else {
      await act(async () => held.reject(new ApiError('Threshold locked by an administrator', 409)));
      expect(await screen.findByRole('alert')).toHaveTextContent('Threshold locked by an administrator');
    }
    expect(writesSince(start)).toEqual(['PATCH /monitors/a/sources']);
  });
});
