// A monitor's settings page in chromium against the stand-in: edits are saved and read back after a
// reload; an official monitor changes only its subscription switches.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { DEMO, monitorIdByTitle, pageUrl, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';

const harness = useHarness();

async function openSettings(title: string, query = '') {
  const auth = await signInViaApi(DEMO.email, DEMO.password);
  const id = await monitorIdByTitle(auth, title);
  const page = await harness.newPage({ session: auth });
  const address = pageUrl(`/app/monitors/${encodeURIComponent(id)}/settings${query}`);
  await page.goto(address);
  await page.getByRole('heading', { level: 1, name: title }).waitFor();
  return { page, id, address };
}

test('edits of both tabs are saved in order and read back after a reload', async () => {
  const { page, id, address } = await openSettings('Solid-state battery supply chain');
  await page.getByRole('textbox', { name: 'Leave out' }).fill('analyst ratings');
  await page.keyboard.press('Enter');
  await page.getByRole('textbox', { name: 'Notes' }).fill('Pilot lines and supply contracts only');
  await page.getByRole('button', { name: /^Matching/ }).click();
  assert.match(page.url(), /[?&]tab=match$/);
  await page.getByRole('button', { name: 'Strict' }).click();
  await page.getByRole('textbox', { name: 'Wake prompt' }).fill('Wake me for signed supply contracts, not rumours.');
  assert.equal(await page.getByRole('status').innerText(), 'Unsaved · focus area · relevance 70 · Wake strategy');
  await screenshot(page, 'settings-edited');

  await page.getByRole('button', { name: 'Help: Wake strategy' }).click();
  await page.getByRole('dialog', { name: 'Settings help' }).waitFor();
  assert.equal(await page.evaluate(() => document.body.style.overflow), 'hidden');
  await screenshot(page, 'settings-help');
  await page.keyboard.press('Escape');
  await page.getByRole('dialog').waitFor({ state: 'detached' });

  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await page.waitForURL((url) => url.pathname === '/app/monitors' && url.searchParams.get('monitor') === id);
  const writes = (await harness.serviceRequests(page)).filter((request) => request.method === 'PATCH');
  const base = `/monitors/${encodeURIComponent(id)}`;
  assert.deepEqual(
    writes.map((request) => request.path),
    [`${base}/sources`, `${base}/topic-scope`, `${base}/judge`],
  );

  await page.goto(address);
  await page.getByText('analyst ratings').waitFor();
  assert.equal(await page.getByRole('textbox', { name: 'Notes' }).inputValue(), 'Pilot lines and supply contracts only');
  assert.equal(await page.getByRole('status').innerText(), 'Saved · relevance 70');
  await page.getByRole('button', { name: /^Matching/ }).click();
  assert.equal(await page.getByTestId('sensitivity-readout').innerText(), '70');
  assert.equal(
    await page.getByRole('textbox', { name: 'Wake prompt' }).inputValue(),
    'Wake me for signed supply contracts, not rumours.',
  );
  await screenshot(page, 'settings-reloaded');
  assert.deepEqual(harness.pageErrors(page), []);
});

test('on a short phone the help opens at its section, and the feedback link sits under Cancel and Save', async () => {
  const { page } = await openSettings('Solid-state battery supply chain', '?tab=match');
  await page.setViewportSize({ width: 390, height: 440 });
  await page.getByRole('button', { name: 'Help: Wake strategy' }).click();
  const help = page.getByRole('dialog', { name: 'Settings help' });
  await help.waitFor();
  // The chosen section comes to the top of the help's scrolling list, as far as the list scrolls.
  await page.waitForFunction(
    () => {
      const section = document.querySelector('[role="dialog"] section[aria-current="true"]');
      const list = section?.parentElement;
      if (!section || !list) return false;
      const wanted = Math.min(section.getBoundingClientRect().top - list.getBoundingClientRect().top + list.scrollTop, list.scrollHeight - list.clientHeight);
      return wanted > 0 && Math.abs(list.scrollTop - wanted) <= 1;
    },
  );
  await screenshot(page, 'settings-help-phone');
  await page.keyboard.press('Escape');

  const below = async (upper: string, lower: string) => {
    const a = await page.getByRole('button', { name: upper, exact: true }).boundingBox();
    const b = await page.getByRole('button', { name: lower, exact: true }).boundingBox();
    assert.ok(a && b && b.y >= a.y + a.height, `${lower} ${JSON.stringify(b)} under ${upper} ${JSON.stringify(a)}`);
  };
  await page.getByRole('button', { name: 'Feedback on this monitor' }).scrollIntoViewIfNeeded();
  await below('Cancel', 'Feedback on this monitor');
  await below('Save', 'Feedback on this monitor');
  await screenshot(page, 'settings-footer-phone');
});

test('an official monitor offers no Save and keeps its mute switch across a reload', async () => {
  const { page, address } = await openSettings('Central bank digital currencies', '?tab=sensitivity');
  assert.equal(await page.getByRole('button', { name: 'Save', exact: true }).count(), 0);
  await page.getByRole('button', { name: 'Back', exact: true }).waitFor();
  assert.equal(await page.getByRole('slider', { name: 'Match sensitivity threshold' }).isDisabled(), true);

  const mute = page.getByRole('switch', { name: 'Mute alerts' });
  assert.equal(await mute.getAttribute('aria-checked'), 'false');
  await mute.click();
  await page.waitForFunction(() => document.querySelector('[role="switch"]')?.getAttribute('aria-checked') === 'true');
  await screenshot(page, 'settings-official');

  await page.goto(address);
  await page.getByRole('switch', { name: 'Mute alerts' }).waitFor();
  assert.equal(await page.getByRole('switch', { name: 'Mute alerts' }).getAttribute('aria-checked'), 'true');
  const writes = (await harness.serviceRequests(page)).filter((request) => request.method === 'PATCH');
  assert.deepEqual(writes.map((request) => request.path.replace(/^\/monitors\/[^/]+/, '')), ['/subscription']);
  assert.deepEqual(harness.pageErrors(page), []);
});
