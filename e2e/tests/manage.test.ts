// The manage page in chromium against the stand-in: subscribing from the catalogue, creating and
// deleting, and the list as the service keeps it after a reload.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { control, DEMO, pageUrl, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';
import { CREATION_WAIT_MS } from '../harness/waits.ts';

const harness = useHarness();

test('subscribe, create and delete on the manage page, and the list after a reload', async () => {
  await control('creation', { stepMs: 250 });
  const page = await harness.newPage({ viewport: { width: 1280, height: 800 }, session: await signInViaApi(DEMO.email, DEMO.password) });
  await page.goto(pageUrl('/app/monitors/manage'));
  const list = page.getByRole('list', { name: 'Watchdesk' });
  // The first link of a row is its title.
  const titles = () => list.getByRole('listitem').evaluateAll((items) => items.map((item) => item.querySelector('a')?.textContent ?? ''));
  await list.getByRole('listitem').first().waitFor();
  const catalogue = page.getByRole('region', { name: 'Hot topics' });
  await catalogue.getByRole('listitem').first().waitFor();
  await screenshot(page, 'manage-page-1280');

  // Subscribe to the first catalogue entry that is not followed yet: it turns into "Open" and joins the list on top.
  const entry = catalogue.getByRole('listitem').filter({ has: page.getByRole('button', { name: 'Subscribe' }) }).first();
  const subscribedTitle = (await entry.locator('[title]').first().getAttribute('title')) ?? '';
  assert.ok(subscribedTitle);
  await entry.getByRole('button', { name: 'Subscribe' }).click();
  const opened = catalogue.getByRole('listitem').filter({ has: page.getByTitle(subscribedTitle, { exact: true }) });
  await opened.getByRole('link', { name: 'Open' }).waitFor();
  await list.getByRole('link', { name: subscribedTitle, exact: true }).waitFor();
  assert.equal((await titles())[0], subscribedTitle);

  // Create: the overlay follows the pipeline, then the new monitor opens in the workspace.
  await page.getByRole('textbox', { name: 'Topic to monitor…' }).fill('Hydrogen pipeline permits');
  await page.getByRole('button', { name: 'Create' }).click();
  const dialog = page.getByRole('dialog', { name: 'Hydrogen pipeline permits' });
  await dialog.waitFor();
  await dialog.waitFor({ state: 'detached', timeout: CREATION_WAIT_MS });
  await page.waitForURL((url) => url.pathname === '/app/monitors' && url.searchParams.has('monitor'));
  await page.goBack();
  await page.waitForURL((url) => url.pathname === '/app/monitors/manage');
  await list.getByRole('link', { name: 'Hydrogen pipeline permits', exact: true }).waitFor();

  // Delete an own monitor after the danger confirmation.
  const doomed = list.getByRole('listitem').filter({ has: page.getByRole('link', { name: 'Semiconductor export controls', exact: true }) });
  await doomed.getByRole('button', { name: 'Delete' }).click();
  const confirm = page.getByRole('dialog', { name: 'Delete' });
  assert.equal(await confirm.getByText(/^Delete monitor/).innerText(), 'Delete monitor "Semiconductor export controls"?');
  await screenshot(page, 'manage-delete-confirm');
  await confirm.getByRole('button', { name: 'Delete' }).click();
  await doomed.waitFor({ state: 'detached' });

  await page.reload();
  await list.getByRole('link', { name: 'Hydrogen pipeline permits', exact: true }).waitFor();
  const after = await titles();
  assert.ok(after.includes(subscribedTitle), `subscribed monitor listed: ${after.join(', ')}`);
  assert.ok(!after.includes('Semiconductor export controls'), `deleted monitor gone: ${after.join(', ')}`);
  assert.deepEqual(after.slice(0, 2), ['Hydrogen pipeline permits', subscribedTitle]);
  await catalogue.getByRole('listitem').filter({ has: page.getByTitle(subscribedTitle, { exact: true }) }).getByRole('link', { name: 'Open' }).waitFor();
  await screenshot(page, 'manage-after-reload');
  assert.deepEqual(harness.pageErrors(page), []);
});

test('below 1024 px the catalogue shows under the rows, and shuffling shows the next eight', async () => {
  const page = await harness.newPage({ viewport: { width: 900, height: 800 }, session: await signInViaApi(DEMO.email, DEMO.password) });
  await page.goto(pageUrl('/app/monitors/manage'));
  const catalogue = page.getByRole('region', { name: 'Hot topics' });
  await catalogue.getByRole('listitem').first().waitFor();
  const entries = () => catalogue.getByRole('listitem').evaluateAll((items) => items.map((item) => item.querySelector('[title]')?.getAttribute('title')));
  const first = await entries();
  assert.equal(first.length, 8);
  const rows = await page.getByRole('list', { name: 'Watchdesk' }).boundingBox();
  const section = await catalogue.boundingBox();
  assert.ok(rows && section && section.y > rows.y, 'the catalogue stands under the rows');
  await catalogue.getByRole('button', { name: 'Show another set' }).click();
  const second = await entries();
  assert.equal(second.length, 8);
  assert.notDeepEqual(second, first);
  await screenshot(page, 'manage-page-900');
  assert.deepEqual(harness.pageErrors(page), []);
});
