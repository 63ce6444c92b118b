// A user follows an alert's link into a monitor's gate log and moves between its tabs.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { DEMO, pageUrl, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';

const harness = useHarness();

const BATTERY = '5eed00020000000000000001';
const DEEP_ALERT = '5eed00060000000000000300';

test('an old alert link opens the gate log on the linked decision, past the first page', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: { width: 1440, height: 900 } });
  await page.goto(pageUrl(`/app/monitors/${BATTERY}/timeline?tab=decisions&alertId=${DEEP_ALERT}`));

  const linked = page.locator('[data-testid="gate-decision"][data-highlighted="true"]');
  await linked.getByText('Gate sample 29: cell maker update').waitFor();
  await linked.getByText('held for a later review').first().waitFor();
  await linked.getByRole('button', { name: 'Hide decision details' }).waitFor();
  assert.match(page.url(), /\/decisions\?alertId=5eed00060000000000000300&filter=wake$/);
  assert.equal(await page.getByRole('button', { name: 'Filter' }).textContent(), 'Wake');
  await page.getByText('Page 1 / 2').waitFor();
  await screenshot(page, 'gate-deep-link');

  await page.getByRole('navigation', { name: 'Intelligence tools' }).getByRole('button', { name: 'Evidence' }).click();
  await page.locator('[data-testid="evidence-row"]').first().waitFor();
  assert.equal(await page.getByRole('button', { name: 'Filter' }).count(), 0);
  await screenshot(page, 'evidence-tab');
});

test('a monitor whose id is "decisions" opens on its developments', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: { width: 1280, height: 800 } });
  await page.goto(pageUrl('/app/monitors/decisions'));
  await page.getByRole('heading', { name: 'Decisions desk watch' }).waitFor();
  const tabs = page.getByRole('navigation', { name: 'Intelligence tools' });
  assert.equal(await tabs.getByRole('button', { pressed: true }).textContent(), 'Developments');
  assert.match(page.url(), /\/app\/monitors\/decisions\/developments$/);
});
