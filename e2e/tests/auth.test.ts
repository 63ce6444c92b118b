// The sign-in screens against the stand-in service: registering, signing out, signing in by
// password and by e-mail code, resetting a password, and following an impersonation link.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import {
  DEMO,
  control,
  mailedCodes,
  pageUrl,
  readStoredSession,
  screenshot,
  useHarness,
} from '../harness/fixtures.ts';

const harness = useHarness();

type CodePurpose = 'login' | 'register' | 'reset';

/** The last code the stand-in "mailed" to an address for a purpose. */
async function mailedCode(email: string, purpose: CodePurpose): Promise<string> {
  // The control API answers in the service's envelope.
  const answer = (await mailedCodes(email, purpose)) as unknown as { data?: { last: string | null }; last?: string | null };
  const code = answer.data?.last ?? answer.last ?? null;
  assert.ok(code, `no ${purpose} code was mailed to ${email}`);
  return code;
}

const storedEmail = async (page: Page) => ((await readStoredSession(page)) as { user?: { email?: string } } | null)?.user?.email;

const onAppPage = (url: URL) => url.pathname.startsWith('/app/');
const onOnboarding = (url: URL) => url.pathname === '/app/official-onboarding';

/** Registers a new account through the sign-up page, consent given. */
async function register(page: Page, email: string, password: string): Promise<void> {
  await page.goto(pageUrl('/register'));
  await page.getByRole('textbox', { name: 'Email' }).fill(email);
  await page.getByRole('button', { name: 'Send code' }).click();
  await page.getByText('Code sent to your email, valid for 15 minutes (check spam).').waitFor();
  await page.getByRole('textbox', { name: '6-digit code' }).fill(await mailedCode(email, 'register'));
  await page.getByLabel('Password (min. 6 characters)', { exact: false }).fill(password);
  await page.getByLabel('Confirm password', { exact: false }).fill(password);
  await page.getByRole('checkbox').check();
  await page.getByRole('button', { name: 'Sign up & sign in' }).click();
}

async function signInByPassword(page: Page, email: string, password: string): Promise<void> {
  await page.goto(pageUrl('/login'));
  await page.getByRole('textbox', { name: 'Email' }).fill(email);
  await page.getByLabel('Password', { exact: false }).fill(password);
  await page.getByRole('button', { name: 'Sign in', exact: true }).click();
}

test('a visitor registers with an e-mail code, signs out and signs in again by password', async () => {
  const email = 'new-reader@quorvel.test';
  const password = 'reader-secret';
  const page = await harness.newPage();

  await page.goto(pageUrl('/register'));
  await page.getByRole('textbox', { name: 'Email' }).fill(email);
  await page.getByRole('button', { name: 'Send code' }).click();
  await page.getByText('Code sent to your email, valid for 15 minutes (check spam).').waitFor();
  assert.equal(await page.getByRole('button', { name: /^Resend in \d+s$/ }).isDisabled(), true);

  await page.getByRole('textbox', { name: '6-digit code' }).fill(await mailedCode(email, 'register'));
  await page.getByLabel('Password (min. 6 characters)', { exact: false }).fill(password);
  await page.getByLabel('Confirm password', { exact: false }).fill(password);
  // Consent is asked for before anything is sent.
  await page.getByRole('button', { name: 'Sign up & sign in' }).click();
  await page.getByRole('alert').filter({ hasText: 'Please read and accept the Terms of Service and Privacy Policy' }).waitFor();
  await screenshot(page, 'auth-register-consent');
  await page.getByRole('checkbox').check();
  await page.getByRole('button', { name: 'Sign up & sign in' }).click();

  // A newcomer is offered the official catalogue first; skipping it opens the workspace.
  await page.waitForURL(onOnboarding);
  assert.equal(await storedEmail(page), email);
  await page.getByRole('button', { name: 'Skip' }).click();
  await page.waitForURL((url) => url.pathname === '/app/monitors');

  await page.getByRole('button', { name: 'Log out' }).first().click();
  const dialog = page.getByRole('dialog', { name: 'Log out?' });
  await dialog.getByRole('button', { name: 'Log out' }).click();
  await page.waitForURL((url) => url.pathname === '/login');
  assert.equal(await readStoredSession(page), null);

  await signInByPassword(page, email, password);
  await page.waitForURL(onAppPage);
  assert.equal(await storedEmail(page), email);
  assert.deepEqual(harness.pageErrors(page), []);
});

test('a registered address gets a notice with a way to sign in, not an error', async () => {
  const page = await harness.newPage({ viewport: { width: 390, height: 844 } });
  await page.goto(pageUrl('/register'));
  await page.getByRole('textbox', { name: 'Email' }).fill(DEMO.email);
  await page.getByRole('button', { name: 'Send code' }).click();
  await page.getByText('This email is already registered.').waitFor();
  assert.equal(await page.getByRole('alert').count(), 0);
  await screenshot(page, 'auth-register-registered-mobile');
  await page.getByRole('link', { name: 'Sign in', exact: true }).click();
  await page.waitForURL((url) => url.pathname === '/login');
});

test('signing in by e-mail code returns to the page that a 401 left, with its query', async () => {
  // A 401 ends the session and loads the sign-in page with the way back in "from".
  const page = await harness.newPage();
  await page.goto(pageUrl(`/login?from=${encodeURIComponent('/app/monitors?monitor=m-1')}`));

  await page.getByRole('button', { name: 'Email code' }).click();
  await page.getByRole('textbox', { name: 'Email' }).fill(DEMO.email);
  await page.getByRole('button', { name: 'Send code' }).click();
  await page.getByText('Code sent to your email, valid for 15 minutes (check spam).').waitFor();
  const code = page.getByRole('textbox', { name: '6-digit code' });
  await code.fill(`a${await mailedCode(DEMO.email, 'login')}9`);
  assert.match(await code.inputValue(), /^\d{6}$/);
  await screenshot(page, 'auth-login-code');
  await page.getByRole('button', { name: 'Sign in', exact: true }).click();

  await page.waitForURL((url) => url.pathname === '/app/monitors' && url.search === '?monitor=m-1');
  assert.equal(await storedEmail(page), DEMO.email);
});

test('a forgotten password is reset with an e-mail code; only the new one signs in', async () => {
  const newPassword = 'fresh-demo-secret';
  const page = await harness.newPage();
  await page.goto(pageUrl('/login'));
  await page.getByRole('link', { name: 'Forgot password?' }).click();
  await page.waitForURL((url) => url.pathname === '/forgot-password');

  await page.getByRole('textbox', { name: 'Email' }).fill(DEMO.email);
  await page.getByRole('button', { name: 'Send code' }).click();
  await page.getByText('If this email is registered, we sent a code — check your inbox (and spam).').waitFor();
  await page.getByRole('textbox', { name: '6-digit code' }).fill(await mailedCode(DEMO.email, 'reset'));
  await page.getByLabel('New password (min. 6 characters)').fill(newPassword);
  await page.getByRole('button', { name: 'Reset password', exact: true }).click();
  await page.getByText('Password reset. Sign in with your new password.').waitFor();
  assert.equal(new URL(page.url()).pathname, '/forgot-password');
  await screenshot(page, 'auth-reset-done');

  await signInByPassword(page, DEMO.email, DEMO.password);
  await page.getByRole('alert').waitFor();
  assert.equal(new URL(page.url()).pathname, '/login');
  await signInByPassword(page, DEMO.email, newPassword);
  await page.waitForURL(onAppPage);
});

test("an impersonation link opens the user's workspace once, leaves no way back to its code, and ends without asking", async () => {
  const answer = await control<{ data: { code: string } }>('impersonation-code', { email: DEMO.email });
  const page = await harness.newPage();
  await page.goto(pageUrl('/legal/terms'));
  await page.goto(pageUrl(`/impersonate#code=${answer.data.code}`));
  await page.waitForURL((url) => url.pathname === '/app/monitors');
  const banner = page.getByText(`Viewing as ${DEMO.email}`);
  await banner.waitFor();
  assert.deepEqual(await readStoredSession(page).then((record) => (record as { impersonation?: boolean }).impersonation), true);
  await screenshot(page, 'auth-impersonating');

  await page.goBack();
  await page.waitForURL((url) => url.pathname === '/legal/terms');
  await page.goForward();
  await page.waitForURL((url) => url.pathname === '/app/monitors' && url.hash === '');

  await page.getByRole('button', { name: 'End session' }).click();
  await page.waitForURL((url) => url.pathname === '/login');
  assert.equal(await readStoredSession(page), null);

  // The code was spent: opening the link again fails and still drops the code from the address.
  await page.goto(pageUrl(`/impersonate#code=${answer.data.code}`));
  await page.getByRole('alert').waitFor();
  assert.equal(new URL(page.url()).hash, '');
});

test('a newcomer subscribes to two official monitors, lands home and is not sent back', async () => {
  const page = await harness.newPage();
  await register(page, 'first-steps@quorvel.test', 'first-steps');
  await page.waitForURL(onOnboarding);
  await page.getByRole('heading', { name: 'Listen to these first' }).waitFor();

  // The first two are chosen already; eight of the twelve show, and another set is offered.
  await page.getByText('Selected 2').waitFor();
  const entries = page.getByRole('listitem');
  assert.equal(await entries.count(), 8);
  const chosen = page.getByRole('button', { pressed: true });
  assert.equal(await chosen.count(), 2);
  const titles = await chosen.allTextContents();
  await page.getByText('Selected 2').waitFor();
  await screenshot(page, 'onboarding-first-set');
  const firstSet = await entries.allTextContents();
  await page.getByRole('button', { name: 'Show another set' }).click();
  // Twelve in windows of eight: the next window starts at the ninth and wraps to the first four.
  assert.deepEqual((await entries.allTextContents()).slice(4), firstSet.slice(0, 4));
  await page.getByText('Selected 2').waitFor();
  await screenshot(page, 'onboarding-another-set');

  await page.getByRole('button', { name: 'Continue to Home' }).click();
  await page.waitForURL((url) => url.pathname === '/app/home');

  // The two now count as the user's monitors: the next visit to the workspace stays there.
  await page.goto(pageUrl('/app/monitors'));
  const list = page.getByRole('listbox', { name: 'Topics' });
  await list.waitFor();
  for (const title of titles) await list.getByRole('option', { name: title }).waitFor();
  assert.equal(new URL(page.url()).pathname, '/app/monitors');
  await page.goto(pageUrl('/app/home'));
  await page.waitForLoadState('networkidle');
  assert.equal(new URL(page.url()).pathname, '/app/home');
  assert.deepEqual(harness.pageErrors(page), []);
});
