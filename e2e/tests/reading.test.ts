// A signed-in user reads a monitor: its brief, a development, an evidence item in the reader, and
// sends quality feedback twice.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { DEMO, pageUrl, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';
import { WAIT_MS } from '../harness/waits.ts';

const harness = useHarness();

const BATTERY = '5eed00020000000000000001';

test('open a monitor, read its brief and a development, open evidence, send feedback twice', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: { width: 1440, height: 900 } });
  await page.goto(pageUrl(`/app/monitors?monitor=${BATTERY}`));

  const brief = page.getByRole('region', { name: 'Weekly brief' });
  await brief.getByText('QuantaCell moved from lab to pilot production', { exact: true }).waitFor();
  assert.equal(await brief.locator('strong').first().textContent(), 'QuantaCell moved from lab to pilot production');
  assert.equal(await brief.getByText(/\[\[/).count(), 0, 'citation markers are removed');
  await brief.getByText('New development').waitFor();
  await screenshot(page, 'overview-ready');

  const developments = page.getByRole('region', { name: 'Developments', exact: true });
  await developments.getByRole('button', { name: /Cathode partner expands the pilot programme/ }).click();
  const drawer = page.getByRole('dialog', { name: 'Cathode partner expands the pilot programme' });
  await drawer.getByRole('heading', { name: 'Material updates' }).waitFor();
  const evidence = drawer.getByRole('button', { name: 'QuantaCell starts its first solid-state pilot line' });
  await evidence.waitFor();
  await screenshot(page, 'development-drawer');

  await evidence.click();
  const reader = page.getByRole('dialog', { name: 'Read article' });
  await reader.getByRole('heading', { name: 'QuantaCell starts its first solid-state pilot line' }).waitFor();
  await reader.getByText('1 more source reported the same event').waitFor();
  await reader.getByRole('button', { name: 'Translate' }).last().click();
  // The stand-in marks its translations with the locale asked for, so only the translation matches.
  await reader.getByRole('heading', { name: '[en] QuantaCell starts its first solid-state pilot line', exact: true }).waitFor();
  await reader.getByText(/^\[en\] The company says/).waitFor();
  await screenshot(page, 'reader');
  await reader.getByRole('button', { name: 'Show original' }).last().click();
  await reader.getByRole('heading', { name: 'QuantaCell starts its first solid-state pilot line', exact: true }).waitFor();
  // Escape closes one layer: the reader, then the drawer under it.
  await page.keyboard.press('Escape');
  await reader.waitFor({ state: 'detached' });
  assert.ok(await drawer.isVisible(), 'the drawer stays open under the reader');
  await page.keyboard.press('Escape');
  await drawer.waitFor({ state: 'detached' });

  for (const expected of ['Got it. We’ll use this to improve matching and sources. Thank you.', 'We already have this feedback on file.']) {
    await page.getByRole('navigation', { name: 'Monitor intel links' }).getByRole('button', { name: 'Feedback' }).click();
    const dialog = page.getByRole('dialog', { name: 'Report monitor issue' });
    await dialog.getByRole('button', { name: 'Too many alerts' }).click();
    await dialog.getByRole('textbox').fill('Three alerts for one plant announcement.');
    await screenshot(page, 'feedback-dialog');
    await dialog.getByRole('button', { name: 'Submit feedback' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.getByText(expected).waitFor();
  }
  await screenshot(page, 'feedback-duplicate');
  const sent = (await harness.serviceRequests(page)).filter((r) => r.path === '/feedback/monitor-quality');
  assert.equal(sent.length, 2);
  assert.deepEqual(harness.pageErrors(page), []);
});

test('a monitor being created shows its creation step, then its overview', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password) });
  await page.goto(pageUrl('/app/monitors?monitor=5eed00020000000000000003'));
  await page.getByText('Semiconductor export controls').first().waitFor();
  await screenshot(page, 'overview-creating');
  // The seeded creation walks on at 4 s a step, seven steps at most; the loader follows it to the overview.
  await page.getByRole('region', { name: 'Weekly brief' }).waitFor({ timeout: 7 * 4_000 + WAIT_MS });
  await screenshot(page, 'overview-created');
  assert.deepEqual(harness.pageErrors(page), []);
});

test('on a phone the brief starts collapsed and opens in full', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: { width: 390, height: 844 } });
  await page.goto(pageUrl(`/app/monitors?monitor=${BATTERY}`));
  const brief = page.getByRole('region', { name: 'Weekly brief' });
  await brief.getByRole('button', { name: 'Show more' }).waitFor();
  assert.equal(await brief.getByText(/ten-year electrolyte supply deal/).count(), 0, 'only the first paragraph while collapsed');
  await screenshot(page, 'overview-phone-collapsed');
  await brief.getByRole('button', { name: 'Show more' }).click();
  await brief.getByText(/ten-year electrolyte supply deal/).waitFor();
  await brief.getByRole('button', { name: 'Collapse' }).waitFor();
  await screenshot(page, 'overview-phone-expanded');
  assert.deepEqual(harness.pageErrors(page), []);
});
