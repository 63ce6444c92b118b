// The keyboard after an action's answer, at 1280×800 and 390×844: a control busy while its action
// runs keeps the focus and its name; once the answer is in, the focus is on that control or where
// the work continues (the code field after a sent code, the opened notification after View,
// "Open" after a subscription, a saved form's message), never on the page body. The stand-in's
// knobs hold calls, to look at the busy control, and fail them, to walk the failures.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { Locator, Page } from 'playwright-core';
import {
  addKnob,
  control,
  DEMO,
  mailedCodes,
  pageUrl,
  realtimeConnected,
  screenshot,
  signInViaApi,
  useHarness,
} from '../harness/fixtures.ts';
import { holdsFocus, waitForFocus } from '../harness/focus.ts';
import { releaseHeld, untilHeld } from '../harness/heldCalls.ts';

const harness = useHarness();

const BATTERY = '5eed00020000000000000001';
const SIZES = [
  ['desktop', { width: 1280, height: 800 }],
  ['phone', { width: 390, height: 844 }],
] as const;
type Size = (typeof SIZES)[number][0];

/** The next call of `route` fails with `status`. */
const failNext = (route: string, status: number) => addKnob({ route, failStatus: status, times: 1 });

/** Presses Enter on `control`, as a keyboard user who moved there does. */
async function pressOn(page: Page, control: Locator): Promise<void> {
  await control.focus();
  await page.keyboard.press('Enter');
}

const focusOn = (page: Page, target: Locator, what: string) => waitForFocus(page, () => holdsFocus(target), what);

/** While the held call of `knob` is out, `busy` holds the focus and says it is busy. */
async function busyHoldsFocus(page: Page, knob: number, busy: Locator, what: string): Promise<void> {
  await untilHeld(knob);
  await focusOn(page, busy, `${what} keeps the focus while busy`);
  assert.equal(await busy.getAttribute('aria-busy'), 'true', `${what} says it is busy`);
}


/** Sign-in, a code by e-mail, registration, a forgotten password. */
async function walkSignedOut(page: Page, size: Size): Promise<void> {
  // A sign-in on its way: its button shows "…" yet keeps its name; refused, the password takes the focus.
  await page.goto(pageUrl('/login'));
  await page.getByRole('textbox', { name: /^Email/ }).fill(DEMO.email);
  const password = page.getByLabel(/^Password/);
  await password.fill('not-the-password');
  const signIn = page.getByRole('button', { name: 'Sign in', exact: true });
  const signing = await addKnob({ route: 'POST /api/auth/login', hold: true, times: 1 });
  await pressOn(page, signIn);
  await busyHoldsFocus(page, signing, signIn, 'the sign-in button');
  assert.equal((await signIn.innerText()).trim(), '…');
  await releaseHeld(signing);
  await page.getByRole('alert').waitFor();
  await focusOn(page, password, 'a refused sign-in hands the focus to the password');

  // Send code: failed, the focus stays on it; sent, it would go on to the code field, but the user
  // went back to the address meanwhile and stays there.
  await pressOn(page, page.getByRole('button', { name: 'Email code' }));
  const codeEmail = page.getByRole('textbox', { name: /^Email/ });
  await codeEmail.fill(DEMO.email);
  const sendCode = page.getByRole('button', { name: 'Send code' });
  await failNext('POST /api/auth/login/send-code', 503);
  await pressOn(page, sendCode);
  await page.getByRole('alert').waitFor();
  await focusOn(page, sendCode, 'a failed send leaves the focus on Send code');
  const sending = await addKnob({ route: 'POST /api/auth/login/send-code', hold: true, times: 1 });
  await page.keyboard.press('Enter');
  await busyHoldsFocus(page, sending, page.getByRole('button', { name: 'Sending…' }), 'Send code');
  await page.keyboard.press('Shift+Tab');
  await focusOn(page, codeEmail, 'Shift+Tab goes back to the address');
  await releaseHeld(sending);
  await page.getByText('Code sent to your email').waitFor();
  await focusOn(page, codeEmail, 'a sent code leaves the focus where the user went meanwhile');

  // Registration: a registered address keeps the focus on Send code; a refused registration on its button.
  await page.goto(pageUrl('/register'));
  const email = page.getByRole('textbox', { name: /^Email/ });
  await email.fill(DEMO.email);
  const registerSend = page.getByRole('button', { name: 'Send code' });
  await pressOn(page, registerSend);
  await page.getByText('This email is already registered.').waitFor();
  await focusOn(page, registerSend, 'a registered address leaves the focus on Send code');
  const newcomer = `keys-${size}@quorvel.test`;
  await email.fill(newcomer);
  await pressOn(page, registerSend);
  const codeField = page.getByRole('textbox', { name: '6-digit code' });
  await page.getByText('Code sent to your email').waitFor();
  await focusOn(page, codeField, 'a sent registration code hands the focus to the code field');
  const { last } = await mailedCodes(newcomer, 'register');
  await page.keyboard.type(last === '000000' ? '111111' : '000000');
  await page.getByLabel('Password (min. 6 characters)').fill('keyboard-walk');
  await page.getByLabel('Confirm password').fill('keyboard-walk');
  await page.getByRole('checkbox').check();
  const register = page.getByRole('button', { name: 'Sign up & sign in' });
  await pressOn(page, register);
  await page.getByRole('alert').waitFor();
  await focusOn(page, register, 'a refused registration leaves the focus on its button');
  await screenshot(page, `keyboard-answers-register-refused-${size}`);

  // A forgotten password: refused as too frequent, Send code waits out its cooldown and the address
  // takes the focus; sent, the reset step's code field does.
  await page.goto(pageUrl('/forgot-password'));
  const resetEmail = page.getByRole('textbox', { name: /^Email/ });
  await resetEmail.fill(DEMO.email);
  await failNext('POST /api/auth/password-reset/send-code', 429);
  await pressOn(page, page.getByRole('button', { name: 'Send code' }));
  await page.getByRole('alert').waitFor();
  await focusOn(page, resetEmail, 'a send refused as too frequent hands the focus to the address');
  await page.reload();
  await resetEmail.fill(DEMO.email);
  await pressOn(page, page.getByRole('button', { name: 'Send code' }));
  await page.getByText('If this email is registered').waitFor();
  await focusOn(page, page.getByRole('textbox', { name: '6-digit code' }), 'the reset step starts in the code field');
}

/** The catalogue's Subscribe, the settings' push switch and Save, an alert's View, the account's forms. */
async function walkSignedIn(page: Page, token: string, size: Size): Promise<void> {
  // Subscribe: failed, the focus stays on it; done, it is on the entry's "Open".
  await page.goto(pageUrl('/app/monitors/manage'));
  const catalogue = page.getByRole('region', { name: 'Hot topics' });
  const offered = catalogue.getByRole('listitem').filter({ has: page.getByRole('button', { name: 'Subscribe' }) }).first();
  const entry = catalogue.locator(`[data-catalog-id="${await offered.getAttribute('data-catalog-id')}"]`);
  const subscribe = entry.getByRole('button', { name: 'Subscribe' });
  await failNext('POST /api/monitors/:id/subscribe', 500);
  await pressOn(page, subscribe);
  await page.getByRole('alert').waitFor();
  await focusOn(page, subscribe, 'a failed subscription leaves the focus on Subscribe');
  await page.keyboard.press('Enter');
  const open = entry.getByRole('link', { name: 'Open' });
  await open.waitFor();
  await focusOn(page, open, 'a subscription hands the focus to "Open"');

  // The push switch, by Space: the focus stays on it, answered and failed.
  await page.goto(pageUrl(`/app/monitors/${BATTERY}/settings`));
  const push = page.getByRole('switch', { name: 'Also push when a development is updated' });
  for (const fails of [false, true]) {
    const before = await push.getAttribute('aria-checked');
    if (fails) await failNext('PATCH /api/monitors/:id/push-preference', 500);
    await push.focus();
    await page.keyboard.press('Space');
    if (fails) await page.getByRole('alert').waitFor();
    else await push.and(page.locator(`[aria-checked="${before === 'true' ? 'false' : 'true'}"]:not([aria-busy])`)).waitFor();
    await focusOn(page, push, `the push switch keeps the focus ${fails ? 'when its change fails' : 'once changed'}`);
  }

  // A failed Save: busy, it keeps the focus; the page reloads clean and the message takes it.
  await pressOn(page, page.getByRole('button', { name: /^Matching/ }));
  await pressOn(page, page.getByRole('button', { name: 'Strict' }));
  await page.getByRole('status').filter({ hasText: /^Unsaved/ }).waitFor();
  const saving = await addKnob({ route: 'PATCH /api/monitors/:id/sources', hold: true, failStatus: 500, times: 1 });
  await pressOn(page, page.getByRole('button', { name: 'Save', exact: true }));
  await busyHoldsFocus(page, saving, page.getByRole('button', { name: 'Saving…' }), 'Save');
  await releaseHeld(saving);
  const failure = page.getByRole('alert');
  await failure.waitFor();
  await page.getByRole('status').filter({ hasText: /^Saved/ }).waitFor();
  await focusOn(page, failure, 'a failed save hands the focus to its message');
  await screenshot(page, `keyboard-answers-settings-failed-${size}`);

  // An alert's View: the opened notification's headline takes the focus.
  await page.goto(pageUrl('/app/home'));
  await realtimeConnected(token);
  const title = `Berth 7 closed for the night (${size})`;
  const emitted = await control<{ data: { notification: { id: string } } }>('emit', { email: DEMO.email, notification: { title } });
  const alert = page.getByRole('region', { name: 'Live notifications' }).getByRole('status').filter({ hasText: title });
  await pressOn(page, alert.getByRole('button', { name: 'View' }));
  const id = emitted.data.notification.id;
  await page.waitForURL((url) =>
    size === 'desktop' ? url.searchParams.get('n') === id : url.pathname === `/app/notifications/${id}`,
  );
  await focusOn(page, page.getByRole('heading', { level: 2, name: title }), 'View hands the focus to the opened notification');
  await screenshot(page, `keyboard-answers-alert-view-${size}`);

  // The account: a failed save keeps the focus on Save profile; a saved one hands it to the message.
  await page.goto(pageUrl('/app/me'));
  await page.waitForFunction(() => (document.querySelector('#profile-username') as HTMLInputElement | null)?.value !== '');
  const saveProfile = page.getByRole('button', { name: 'Save profile' });
  await failNext('PUT /api/users/me/profile', 500);
  await page.locator('#profile-username').fill(`Keyboard ${size}`);
  await pressOn(page, saveProfile);
  await page.getByRole('alert').waitFor();
  await focusOn(page, saveProfile, 'a failed profile save leaves the focus on Save profile');
  await page.keyboard.press('Enter');
  const saved = page.getByRole('status').filter({ hasText: 'Profile saved' });
  await saved.waitFor();
  await focusOn(page, saved, 'a saved profile hands the focus to its message');

  // Update password: refused, the focus stays on it; updated, the message has it.
  await page.locator('#profile-old-password').fill('not-the-password');
  await page.locator('#profile-new-password').fill('quorvel-demo-2');
  const update = page.getByRole('button', { name: 'Update password' });
  await pressOn(page, update);
  await page.getByRole('alert').filter({ hasText: 'Current password is incorrect' }).waitFor();
  await focusOn(page, update, 'a refused password change leaves the focus on Update password');
  await page.locator('#profile-old-password').fill(DEMO.password);
  await pressOn(page, update);
  const updated = page.getByRole('status').filter({ hasText: 'Password updated' });
  await updated.waitFor();
  await focusOn(page, updated, 'an updated password hands the focus to its message');
  await screenshot(page, `keyboard-answers-password-${size}`);
}

for (const [size, viewport] of SIZES) {
  test(`at ${viewport.width}×${viewport.height} the sign-in screens keep the focus off the page body`, async () => {
    const page = await harness.newPage({ viewport });
    await walkSignedOut(page, size);
    assert.deepEqual(harness.pageErrors(page), []);
  });

  test(`at ${viewport.width}×${viewport.height} the workspace keeps the focus off the page body`, async () => {
    const auth = await signInViaApi(DEMO.email, DEMO.password);
    const page = await harness.newPage({ viewport, session: auth });
    await walkSignedIn(page, auth.access_token, size);
    assert.deepEqual(harness.pageErrors(page), []);
  });
}
