// A signed-in user walks the navigation rail at 1280 px and the tab bar at 390 px.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { DEMO, pageUrl, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';

const harness = useHarness();

const railStops = [
  { label: 'Topics', path: '/app/monitors' },
  { label: 'Watchdesk', path: '/app/monitors/manage' },
  { label: 'Alerts', path: '/app/notifications' },
  { label: 'Settings', path: '/app/me' },
  { label: 'Home', path: '/app/home' },
];

test('the desktop rail reaches every page and collapses to its narrow form', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password) });
  await page.goto(pageUrl('/app/home'));
  const rail = page.getByRole('navigation').first();
  await rail.waitFor();
  for (const stop of railStops) {
    await rail.getByRole('link', { name: stop.label }).click();
    await page.waitForURL((url) => url.pathname === stop.path);
    await screenshot(page, `rail${stop.path.replaceAll('/', '-')}`);
  }
  const wide = await rail.evaluate((el) => el.getBoundingClientRect().width);
  await page.getByRole('button', { name: 'Collapse' }).click();
  await page.waitForFunction((el) => el && el.getBoundingClientRect().width <= 64.5, await rail.elementHandle());
  const narrow = await rail.evaluate((el) => el.getBoundingClientRect().width);
  assert.equal(Math.round(wide), 216);
  assert.equal(Math.round(narrow), 64);
  await screenshot(page, 'rail-collapsed');
  assert.deepEqual(harness.pageErrors(page), []);
});

test('the mobile tab bar reaches its pages and marks the current one', async () => {
  const page = await harness.newPage({
    session: await signInViaApi(DEMO.email, DEMO.password),
    viewport: { width: 390, height: 844 },
  });
  await page.goto(pageUrl('/app/home'));
  const tabs = page.getByRole('navigation').last();
  await tabs.waitFor();
  const box = await tabs.boundingBox();
  assert.ok(box && box.y + box.height >= 844 - 1, 'the tab bar sits at the bottom of the screen');
  for (const stop of railStops.filter((s) => s.path !== '/app/monitors/manage')) {
    const tab = tabs.getByRole('link', { name: stop.label });
    await tab.click();
    await page.waitForURL((url) => url.pathname === stop.path);
    // The address changes as soon as the link is followed; the mark follows the next render.
    const marked = tabs.locator('a[aria-current="page"]');
    await marked.filter({ hasText: stop.label }).waitFor();
    assert.equal(await marked.count(), 1, `only ${stop.label} is marked`);
    await screenshot(page, `tabs${stop.path.replaceAll('/', '-')}`);
  }
  assert.deepEqual(harness.pageErrors(page), []);
});
