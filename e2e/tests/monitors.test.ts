// The monitor workspace in chromium against the stand-in: the list, and a monitor created on the
// manage page followed into it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { control, DEMO, pageUrl, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';
import { CREATION_WAIT_MS } from '../harness/waits.ts';

const harness = useHarness();

async function openWorkspace() {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password) });
  await page.goto(pageUrl('/app/monitors'));
  const list = page.getByRole('listbox', { name: 'Topics' });
  // Counted once the monitors are in, not while the list is still asking for them.
  await list.getByRole('option').first().waitFor();
  return { page, list };
}

test('a monitor created on the manage page is followed to ready and selected in the list', async () => {
  await control('creation', { stepMs: 250 });
  const { page, list } = await openWorkspace();
  const before = await list.getByRole('option').count();
  await page.getByRole('link', { name: 'Watchdesk' }).click();
  await page.waitForURL((url) => url.pathname === '/app/monitors/manage');

  await page.getByRole('textbox', { name: 'Topic to monitor…' }).fill('  Offshore wind auctions ');
  await page.getByRole('button', { name: 'Create' }).click();
  const dialog = page.getByRole('dialog', { name: 'Offshore wind auctions' });
  await dialog.waitFor();
  await dialog.getByText('Creating monitor').waitFor();
  await screenshot(page, 'monitor-create-progress');

  await dialog.waitFor({ state: 'detached', timeout: CREATION_WAIT_MS });
  await page.waitForURL((url) => url.pathname === '/app/monitors' && url.searchParams.has('monitor'));
  const row = list.getByRole('option', { name: /Offshore wind auctions/ });
  await row.waitFor();
  assert.equal(await row.getAttribute('aria-current'), 'true');
  assert.equal(await list.getByRole('option').count(), before + 1);
  await screenshot(page, 'monitor-create-ready');
  assert.deepEqual(harness.pageErrors(page), []);
});

test('a topic the service cannot understand shows its hint and can be closed', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password) });
  await page.goto(pageUrl('/app/monitors/manage'));
  const list = page.getByRole('list', { name: 'Watchdesk' });
  await list.getByRole('listitem').first().waitFor();
  const before = await list.getByRole('listitem').count();
  await page.getByRole('textbox', { name: 'Topic to monitor…' }).fill('?? 42 !!');
  await page.getByRole('button', { name: 'Create' }).click();
  const alert = page.getByRole('dialog').getByRole('alert');
  await alert.waitFor();
  assert.match(await alert.innerText(), /Please enter a meaningful monitor topic/);
  await screenshot(page, 'monitor-create-rejected');
  await page.getByRole('dialog').getByRole('button', { name: 'Close' }).click();
  await page.getByRole('dialog').waitFor({ state: 'detached' });
  assert.equal(await list.getByRole('listitem').count(), before);
});

test('Alt with the arrow keys steps through the list, wrapping at the ends', async () => {
  const { page, list } = await openWorkspace();
  const rows = list.getByRole('option');
  const count = await rows.count();
  assert.ok(count >= 2);
  const currentIs = (index: number) =>
    page.waitForFunction(
      (n) => document.querySelectorAll('[role="listbox"] [role="option"]')[n]?.getAttribute('aria-current') === 'true',
      (index + count) % count,
    );
  await page.keyboard.press('Alt+ArrowDown');
  await currentIs(1);
  // Two quick presses step twice: back to the first, then round to the last.
  await page.keyboard.press('Alt+ArrowUp');
  await page.keyboard.press('Alt+ArrowUp');
  await currentIs(-1);
  await screenshot(page, 'monitor-list-stepped');
  assert.deepEqual(harness.pageErrors(page), []);
});
