// A write the user started, refused after they moved on: the stand-in holds the call, the user
// leaves the page or closes the dialog, and the call is let go as a refusal. The user is told on
// the page they are on, which stays as it was; a refused report comes back on its next opening.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { addKnob, apiUrl, DEMO, pageUrl, screenshot, signInViaApi, useHarness, type AuthResult } from '../harness/fixtures.ts';
import { releaseHeld, untilHeld } from '../harness/heldCalls.ts';

const harness = useHarness();

const SIZES = [
  { width: 1280, height: 800 },
  { width: 390, height: 844 },
] as const;
const MONITOR_TITLE = 'Solid-state battery supply chain';
const LONG_REASON = `${'The feedback desk is closed for maintenance, '.repeat(100)}${'W'.repeat(500)}`;

/** Holds the next call of `route` with `token` and then refuses it with `status` and `message`. */
function holdThenRefuse(route: string, token: string, status: number, message: string): Promise<number> {
  return addKnob({ route, token, hold: true, times: 1, failStatus: status, failBody: { code: status, message, data: null } });
}

async function monitorOf(auth: AuthResult, title: string): Promise<{ id: string; minCosine?: number }> {
  const response = await fetch(apiUrl('/monitors'), { headers: { Authorization: `Bearer ${auth.access_token}` } });
  const monitors = ((await response.json()) as { data: Array<{ id: string; title: string; minCosine?: number }> }).data;
  const found = monitors.find((monitor) => monitor.title === title);
  assert.ok(found, `the demo account has "${title}"`);
  return found;
}

/** Remembers the focused element, to tell later whether anything took the keyboard since. */
const markFocus = (page: Page) => page.evaluate(() => Reflect.set(window, '__focusBefore', document.activeElement));
const focusKept = (page: Page) => page.evaluate(() => document.activeElement === Reflect.get(window, '__focusBefore'));

for (const size of SIZES) {
  test(`a settings Save refused after leaving by the rail is told on the page the user went to (${size.width} px)`, async () => {
    const auth = await signInViaApi(DEMO.email, DEMO.password);
    const monitor = await monitorOf(auth, MONITOR_TITLE);
    const page = await harness.newPage({ session: auth, viewport: size });
    await page.goto(pageUrl(`/app/monitors/${encodeURIComponent(monitor.id)}/settings?tab=match`));
    await page.getByRole('heading', { level: 1, name: MONITOR_TITLE }).waitFor();
    await page.getByRole('button', { name: 'Strict' }).click();

    const knob = await holdThenRefuse('PATCH /monitors/:id/sources', auth.access_token, 409, 'Threshold locked by an administrator');
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await untilHeld(knob);
    // The editors take nothing while the Save is out, and keep the keyboard.
    const prompt = page.getByRole('textbox', { name: 'Wake prompt' });
    const before = await prompt.inputValue();
    // Looking inert, it is not enabled to the driver: the click is forced, as a user's click is not held back.
    await prompt.click({ force: true });
    await page.keyboard.type(' and more');
    assert.equal(await prompt.inputValue(), before);
    assert.ok(await prompt.evaluate((node) => node === document.activeElement), 'the prompt keeps the keyboard');
    await screenshot(page, `moved-on-saving-${size.width}`);

    await page.getByRole('navigation', { name: 'Primary navigation' }).getByRole('link', { name: 'Home' }).click();
    await page.getByRole('heading', { level: 1, name: 'What just happened on what you care about' }).waitFor();
    assert.equal(await page.getByRole('dialog').count(), 0, 'no question about unsaved changes');
    await markFocus(page);

    await releaseHeld(knob);
    const told = page.getByRole('alert').filter({ hasText: `Save failed · ${MONITOR_TITLE}: Threshold locked by an administrator` });
    await told.waitFor();
    await screenshot(page, `moved-on-save-refused-${size.width}`);
    assert.equal(await page.evaluate(() => window.location.pathname + window.location.search), '/app/home');
    assert.ok(await focusKept(page), 'the refusal took no focus');
    assert.notEqual((await monitorOf(auth, MONITOR_TITLE)).minCosine, 0.7);
    assert.deepEqual(harness.pageErrors(page), []);
  });

  test(`a quality report refused after its dialog was closed is told, and comes back on its next opening (${size.width} px)`, async () => {
    const auth = await signInViaApi(DEMO.email, DEMO.password);
    const page = await harness.newPage({ session: auth, viewport: size });
    await page.goto(pageUrl('/app/monitors/manage'));
    const rows = page.locator('[data-monitor-id]');
    await rows.nth(1).waitFor();
    const dialog = page.getByRole('dialog', { name: 'Report monitor issue' });
    const report = 'The March auction results never showed up on this monitor.';

    await rows.first().getByRole('button', { name: 'Feedback' }).click();
    await dialog.getByRole('button', { name: 'Missed important update' }).click();
    await dialog.getByRole('textbox').fill(report);
    const knob = await holdThenRefuse('POST /feedback/monitor-quality', auth.access_token, 503, LONG_REASON);
    await dialog.getByRole('button', { name: 'Submit feedback' }).click();
    await untilHeld(knob);
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    await markFocus(page);

    await releaseHeld(knob);
    await page.getByRole('alert').filter({ hasText: 'Could not submit feedback: The feedback desk is closed' }).waitFor();
    await screenshot(page, `moved-on-feedback-refused-${size.width}`);
    assert.equal(await dialog.count(), 0, 'the dialog stays closed');
    assert.ok(await focusKept(page), 'the refusal took no focus');

    // Another monitor's report starts empty; this monitor's gives back what was written.
    await rows.nth(1).getByRole('button', { name: 'Feedback' }).click();
    assert.equal(await dialog.getByRole('textbox').inputValue(), '');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await rows.first().getByRole('button', { name: 'Feedback' }).click();
    assert.equal(await dialog.getByRole('textbox').inputValue(), report);
    assert.equal(await dialog.getByRole('button', { name: 'Missed important update' }).getAttribute('aria-pressed'), 'true');
    assert.deepEqual(harness.pageErrors(page), []);
  });
}
