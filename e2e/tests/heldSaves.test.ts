// Work on its way to the service while the user keeps going: the stand-in holds the call, the user
// acts, the call is let go. What the service gets is what the screen showed, and an answer that
// comes after the user left takes them nowhere.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { apiUrl, DEMO, pageUrl, screenshot, signInViaApi, useHarness, type AuthResult } from '../harness/fixtures.ts';
import { holdCalls, releaseHeld, untilHeld } from '../harness/heldCalls.ts';
import { waitForQuietPage } from '../harness/waits.ts';

const harness = useHarness();

const NEWCOMER = { email: 'newcomer@quorvel.test', password: 'quorvel-newcomer' } as const;
const SIZES = [
  { width: 1280, height: 800 },
  { width: 390, height: 844 },
] as const;

async function readApi<T>(auth: AuthResult, path: string): Promise<T> {
  const response = await fetch(apiUrl(path), { headers: { Authorization: `Bearer ${auth.access_token}` } });
  assert.equal(response.status, 200, `GET ${path}`);
  return ((await response.json()) as { data: T }).data;
}

/** Settles once the page's call `method path` has been answered. */
function answered(page: Page, method: string, path: string): Promise<void> {
  return new Promise((resolve) => {
    page.on('requestfinished', (request) => {
      if (request.method() === method && new URL(request.url()).pathname === new URL(apiUrl(path)).pathname) resolve();
    });
  });
}

for (const size of SIZES) {
  test(`the onboarding subscribes to what it shows selected, its entries inert while it does (${size.width} px)`, async () => {
    const auth = await signInViaApi(NEWCOMER.email, NEWCOMER.password);
    const page = await harness.newPage({ session: auth, viewport: size });
    await page.goto(pageUrl('/app/official-onboarding'));
    await page.getByText('Selected 2').waitFor();
    const entries = page.getByRole('listitem').getByRole('button');
    const chosen = await page.getByRole('button', { pressed: true }).allTextContents();
    assert.equal(chosen.length, 2);

    const knob = await holdCalls('POST /monitors/:id/subscribe', auth.access_token);
    await page.getByRole('button', { name: 'Continue to Home' }).click();
    await untilHeld(knob);
    // The user tries to change the picks while they are being subscribed: both chosen ones and another.
    for (const index of [0, 1, 2]) {
      const entry = entries.nth(index);
      assert.ok(await entry.isDisabled(), `entry ${index} takes no clicks while subscribing`);
      await entry.click({ force: true });
    }
    await page.getByText('Selected 2').waitFor();
    assert.deepEqual(await page.getByRole('button', { pressed: true }).allTextContents(), chosen);
    await screenshot(page, `onboarding-subscribing-${size.width}`);

    await releaseHeld(knob);
    await page.waitForURL((url) => url.pathname === '/app/home');
    const monitors = await readApi<Array<{ title: string }>>(auth, '/monitors');
    assert.deepEqual(monitors.map((monitor) => monitor.title).sort(), [...chosen].sort());
    assert.deepEqual(harness.pageErrors(page), []);
  });

  test(`leaving monitor settings while Save is out asks nothing and stays where the user went (${size.width} px)`, async () => {
    const auth = await signInViaApi(DEMO.email, DEMO.password);
    const monitors = await readApi<Array<{ id: string; title: string }>>(auth, '/monitors');
    const monitor = monitors.find((candidate) => candidate.title === 'Solid-state battery supply chain');
    assert.ok(monitor);
    const page = await harness.newPage({ session: auth, viewport: size });
    await page.goto(pageUrl(`/app/monitors/${encodeURIComponent(monitor.id)}/settings?tab=match`));
    await page.getByRole('heading', { level: 1, name: monitor.title }).waitFor();
    await page.getByRole('button', { name: 'Strict' }).click();

    const knob = await holdCalls('PATCH /monitors/:id/sources', auth.access_token);
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await untilHeld(knob);
    await page.getByRole('navigation', { name: 'Primary navigation' }).getByRole('link', { name: 'Home' }).click();
    const home = page.getByRole('heading', { level: 1, name: 'What just happened on what you care about' });
    await home.waitFor();
    assert.equal(await page.getByRole('dialog').count(), 0, 'no question about unsaved changes');

    const saved = answered(page, 'PATCH', `/monitors/${encodeURIComponent(monitor.id)}/sources`);
    await releaseHeld(knob);
    await saved;
    await waitForQuietPage(page, 'home after the save answered');
    assert.equal(await page.evaluate(() => window.location.pathname + window.location.search), '/app/home');
    assert.ok(await home.isVisible());
    await screenshot(page, `settings-saved-after-leaving-${size.width}`);
    assert.equal((await readApi<{ minCosine: number }>(auth, `/monitors/${encodeURIComponent(monitor.id)}`)).minCosine, 0.7);
    assert.deepEqual(harness.pageErrors(page), []);
  });
}
