// A returning user signs in and lands on the home board: today's figures, the gate tape, the
// day's feed and the monitor columns; a tape row that carries an item opens it in the reader.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { Locator, Page } from 'playwright-core';
import { apiUrl, DEMO, pageUrl, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';
import { eventuallyEqual } from '../harness/waits.ts';

const harness = useHarness();

async function serviceData<T>(path: string): Promise<T> {
  const { access_token: token } = await signInViaApi(DEMO.email, DEMO.password);
  const answer = await fetch(apiUrl(path), { headers: { Authorization: `Bearer ${token}` } });
  return ((await answer.json()) as { data: T }).data;
}

async function gateStats(): Promise<{ total: number; drop: number }> {
  return (await serviceData<{ gateStats: { total: number; drop: number } }>('/monitors/metrics-summary?recentHours=24')).gateStats;
}

/** The demo user's zone, in which the feed groups its entries by day. */
const DEMO_ZONE = 'Asia/Shanghai';
const QUANTACELL = 'QuantaCell opens its solid-state pilot line';

/**
 * The feed's day group that holds an entry. The demo's entries are an hour or more old, so in
 * the first hours after midnight in the user's zone the newest ones sit under "Yesterday".
 */
async function feedDayOf(page: Page, title: string): Promise<Locator> {
  const feed = await serviceData<{ items: Array<{ title: string; timelineAt: string }> }>('/users/me/home-feed?recentHours=24');
  const entry = feed.items.find((item) => item.title === title);
  assert.ok(entry, `${title} is in the home feed`);
  const day = (at: number) => new Intl.DateTimeFormat('en-CA', { timeZone: DEMO_ZONE }).format(at);
  const now = await page.evaluate(() => Date.now());
  const label = day(Date.parse(entry.timelineAt)) === day(now) ? 'Today' : 'Yesterday';
  return page.getByRole('region', { name: label, exact: true });
}

test('sign in, read the home board, open a gate decision in the reader', async () => {
  const page = await harness.newPage({ viewport: { width: 1440, height: 900 } });
  // The page's timers run on a clock the test holds, so the tape turns only when told.
  await page.clock.install();
  await page.goto(pageUrl('/login'));
  await page.getByRole('textbox', { name: 'Email' }).fill(DEMO.email);
  await page.getByLabel('Password', { exact: false }).fill(DEMO.password);
  await page.getByRole('button', { name: 'Sign in', exact: true }).click();

  // A returning user lands in the workspace; the rail leads home.
  await page.getByTestId('nav-rail').waitFor();
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
  await page.getByRole('navigation', { name: 'Primary navigation' }).getByRole('link', { name: 'Home' }).click();
  await page.getByRole('heading', { level: 1, name: 'What just happened on what you care about' }).waitFor();
  assert.match(page.url(), /\/app\/home$/);

  // The main card and the side column both count; the monitor whose creation failed is left out.
  // The heading stands before the answers are in: each figure is read once they have arrived.
  const stats = await gateStats();
  const format = new Intl.NumberFormat('en-US');
  const day = ['5', format.format(stats.total), format.format(stats.drop)];
  const boards = page.getByRole('region', { name: "Today's board" });
  await eventuallyEqual(async () => Promise.all((await boards.all()).map((board) => board.getByRole('definition').allTextContents())), [day, day]);

  const entry = (await feedDayOf(page, QUANTACELL)).getByRole('link', { name: new RegExp(QUANTACELL) });
  assert.match((await entry.getAttribute('href')) ?? '', /\/app\/monitors\?monitor=5eed00020000000000000001$/);

  const matrix = page.getByRole('region', { name: 'Watch matrix' });
  await eventuallyEqual(
    async () => (await matrix.getByRole('link').allTextContents()).map((text) => text.replace(/(Ready|Computing).*/, ' $1')),
    [
      'Solid-state battery supply chain Ready',
      'Central bank digital currencies Ready',
      'EU AI Act enforcement Ready',
      'Semiconductor export controls Computing',
    ],
  );
  const heat = page.getByRole('region', { name: 'Heat' });
  const widths = () => heat.getByTestId('heat-bar').evaluateAll((bars) => bars.map((bar) => Math.round(parseFloat((bar as HTMLElement).style.width))));
  await eventuallyEqual(widths, [100, 67, 29]);
  assert.equal(await page.getByText('Quarterly zinc tariff rulings').count(), 0);

  // The newest decision leads the tape between the oldest and the next one; 3.8 s later the
  // next one leads.
  const tape = page.getByTestId('gate-tape');
  const leading = (title: string) => tape.locator('[data-role="now"]', { hasText: title }).waitFor();
  await leading('AI Office publishes final code of practice');
  assert.equal(await tape.getByRole('button').count(), 3);
  await page.getByTestId('live-clock').getByText(/^\d{2}:\d{2} UTC\+8$/).waitFor();
  await screenshot(page, 'home-board');
  await page.clock.runFor(3800);
  await leading('Member states name market surveillance authorities');

  await tape.getByRole('button', { name: /AI Office publishes final code of practice/ }).click();
  const reader = page.getByRole('dialog', { name: 'Read article' });
  await reader.getByRole('heading', { name: 'AI Office publishes final code of practice for general-purpose models' }).waitFor();
  await screenshot(page, 'home-reader');

  const asked = (await harness.serviceRequests(page)).map((request) => request.path);
  for (const path of ['/monitors?recentHours=24', '/monitors/metrics-summary?recentHours=24', '/users/me/home-feed?recentHours=24', '/monitors/gate-tape']) {
    assert.ok(asked.includes(path), `${path} was asked for`);
  }
  assert.deepEqual(harness.pageErrors(page), []);
});

test('below 1024 px the board keeps one column with the clock beside the heading', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: { width: 900, height: 800 } });
  await page.goto(pageUrl('/app/home'));
  const newestDay = await feedDayOf(page, QUANTACELL);
  await newestDay.waitFor();
  assert.equal(await page.getByRole('region', { name: "Today's board" }).count(), 1);
  assert.equal(await page.getByRole('region', { name: 'Heat' }).count(), 0);
  await page.getByTestId('live-clock').waitFor();
  await screenshot(page, 'home-narrow');

  // A phone's width: the mobile shell around the same single column.
  await page.setViewportSize({ width: 390, height: 844 });
  await page.getByRole('heading', { level: 1, name: 'What just happened on what you care about' }).waitFor();
  assert.equal(await page.getByTestId('nav-rail').count(), 0);
  await newestDay.waitFor();
  await screenshot(page, 'home-phone');
});
