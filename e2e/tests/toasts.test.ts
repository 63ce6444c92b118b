// Toasts in chromium at 1280×800 and 390×844: told on the page where they are raised (the sign-in
// page too), gone once their time is over, never brought to a later page; and a service's
// 5,000-character message stays a small box that leaves the page's controls free.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { Locator, Page } from 'playwright-core';
import { addKnob, control, DEMO, pageUrl, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';

const harness = useHarness();

const VIEWPORTS = [
  { width: 1280, height: 800 },
  { width: 390, height: 844 },
] as const;

const NEWCOMER = { email: 'newcomer@quorvel.test', password: 'quorvel-newcomer' } as const;
const UPDATE_FAILED = 'Update failed. Try again or open the download page.';
/** 5,000 characters: words, then a word of 500 letters that has to break inside its box. */
const LONG_TEXT = `${'A refusal that keeps going, '.repeat(160)}${'W'.repeat(520)}`;
/** The toast stays this long (the store's default), and is gone within a generous step after. */
const TOAST_MS = 2800;

/** A desktop shell that names its platform and version and whose updater cannot be reached. */
const FAILING_UPDATER_SHELL = `window.__QUORVEL_IPC__ = {
  invoke: (cmd) => cmd === 'get_desktop_device_info' ? Promise.resolve({ platform: 'linux', appVersion: '0.1.0' }) : Promise.reject('updater: the release manifest cannot be reached'),
  transformCallback: () => 0,
};`;

/** The toast: an alert outside every dialog (the update dialog writes its failure into its own line). */
const toastWith = (page: Page, text: string | RegExp): Locator =>
  page.locator('[role="alert"]:not([role="dialog"] *)').filter({ hasText: text });

for (const size of VIEWPORTS) {
  test(`an update failure on the sign-in page is told there and not on the first page after signing in (${size.width} px)`, async () => {
    await control('client-update', { kind: 'soft' });
    const page = await harness.newPage({ viewport: size });
    await page.addInitScript({ content: FAILING_UPDATER_SHELL });
    await page.goto(pageUrl('/login'));

    const dialog = page.getByRole('dialog', { name: 'Update available' });
    await dialog.getByRole('button', { name: 'Update' }).click();
    await toastWith(page, UPDATE_FAILED).waitFor();
    await screenshot(page, `toast-update-failed-login-${size.width}`);
    // The backdrop puts the failed update off; the toast goes once its time is over.
    await page.getByRole('button', { name: 'Later' }).click({ position: { x: 8, y: 8 } });
    await dialog.waitFor({ state: 'detached' });
    await toastWith(page, UPDATE_FAILED).waitFor({ state: 'detached', timeout: TOAST_MS + 15_000 });

    await page.getByRole('textbox', { name: 'Email' }).fill(DEMO.email);
    await page.getByLabel('Password', { exact: false }).fill(DEMO.password);
    await page.getByRole('button', { name: 'Sign in', exact: true }).click();
    await page.waitForURL((url) => url.pathname.startsWith('/app/'));
    await page.locator('main h1').first().waitFor();
    assert.equal(await page.getByText(UPDATE_FAILED).count(), 0, 'no stale toast on the first page');
    await screenshot(page, `toast-none-after-sign-in-${size.width}`);
  });

  test(`a toast with a 5,000-character service message stays a small box and leaves the page free (${size.width} px)`, async () => {
    const auth = await signInViaApi(NEWCOMER.email, NEWCOMER.password);
    await addKnob({ route: 'POST /monitors/:id/subscribe', failStatus: 400, failBody: { code: 400, message: LONG_TEXT, data: null }, token: auth.access_token });
    const page = await harness.newPage({ viewport: size, session: auth });
    await page.goto(pageUrl('/app/official-onboarding'));
    await page.getByText('Selected 2').waitFor();
    const proceed = page.getByRole('button', { name: 'Continue to Home' });
    await proceed.click();

    const toast = toastWith(page, 'A refusal that keeps going');
    await toast.waitFor();
    await screenshot(page, `toast-long-text-${size.width}`);
    const box = await toast.boundingBox();
    assert.ok(box, 'the toast is drawn');
    assert.ok(box.x >= 0 && box.x + box.width <= size.width, `the toast keeps to the window's width: ${JSON.stringify(box)}`);
    // Four lines of 14 px text and the box's padding, not the text's hundreds of lines.
    assert.ok(box.height <= 140, `the toast stays a small box: ${box.height} px high`);

    await toast.waitFor({ state: 'detached', timeout: TOAST_MS + 15_000 });
    // The page's controls are free again: the refused step may be tried once more.
    assert.ok(await proceed.isEnabled());
    await proceed.click({ trial: true });
  });
}
