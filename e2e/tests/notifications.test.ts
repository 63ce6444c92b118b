// Notifications in real time in chromium: an emitted notification reaches the alert stack and the
// rail's badge, and a count asked for before signing out never comes back afterwards.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { Page, Request } from 'playwright-core';
import { DEMO, apiUrl, control, pageUrl, realtimeConnected, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';

const harness = useHarness();

async function serviceUnreadCount(token: string): Promise<number> {
  const response = await fetch(apiUrl('/notifications/unread-count'), { headers: { Authorization: `Bearer ${token}` } });
  return ((await response.json()) as { data: { count: number } }).data.count;
}

const railBadge = (page: Page) => page.getByTestId('nav-rail').getByTestId('unread-badge');

test('an emitted notification shows an alert and raises the rail badge; View opens it', async () => {
  const auth = await signInViaApi(DEMO.email, DEMO.password);
  const page = await harness.newPage({ session: auth });
  await page.goto(pageUrl('/app/home'));
  await realtimeConnected(auth.access_token);
  const before = await serviceUnreadCount(auth.access_token);
  await railBadge(page).filter({ hasText: String(before) }).waitFor();

  const emitted = await control<{ data: { notification: { id: string } } }>('emit', {
    email: DEMO.email,
    severity: 'high',
    notification: { title: 'Cranes idle at the north terminal', body: 'Dock workers walked out at 06:00.' },
  });
  const alert = page.getByRole('region', { name: 'Live notifications' }).getByRole('status');
  await alert.filter({ hasText: 'Cranes idle at the north terminal' }).waitFor();
  assert.match(await alert.innerText(), /Dock workers walked out at 06:00\./);
  await railBadge(page).filter({ hasText: String(before + 1) }).waitFor();
  await screenshot(page, 'notifications-alert-1280');

  await alert.getByRole('button', { name: 'View' }).click();
  // The detail route shows the list with the notification beside it at this width.
  await page.waitForURL(
    (url) => url.pathname === '/app/notifications' && url.searchParams.get('n') === emitted.data.notification.id,
  );
  await page.getByRole('heading', { level: 2, name: 'Cranes idle at the north terminal' }).waitFor();
  assert.equal(await alert.count(), 0);
  assert.deepEqual(harness.pageErrors(page), []);
});

test('a count still on its way when the user signs out is not shown after the next sign-in', async () => {
  const auth = await signInViaApi(DEMO.email, DEMO.password);
  const page = await harness.newPage({ session: auth });
  await page.goto(pageUrl('/app/home'));
  await realtimeConnected(auth.access_token);
  await railBadge(page).waitFor();

  // The count refresh that the next notification starts reaches the service at once, but its
  // answer is held until the user has left and signed in again, however long that takes (the
  // alert waits for the count, so none shows meanwhile).
  const countAsked = (request: Request) => request.method() === 'GET' && request.url().endsWith('/notifications/unread-count');
  const oldSessionRefresh = (request: Request) => countAsked(request) && request.headers().authorization === `Bearer ${auth.access_token}`;
  let release = () => {};
  const released = new Promise<void>((resolve) => {
    release = resolve;
  });
  await page.route(
    (url) => url.pathname.endsWith('/notifications/unread-count'),
    async (route) => {
      if (!oldSessionRefresh(route.request())) return route.continue();
      const answer = await route.fetch();
      await released;
      return route.fulfill({ response: answer });
    },
  );
  const refresh = page.waitForRequest(oldSessionRefresh);
  await control('emit', { email: DEMO.email, notification: { title: 'Late news' } });
  const late = await refresh;

  await page.getByRole('button', { name: 'Log out' }).click();
  await page.getByRole('dialog').getByRole('button', { name: 'Log out' }).click();
  await page.waitForURL((url) => url.pathname === '/login');

  // Meanwhile every notification was read elsewhere; the next session starts at 0.
  const other = await signInViaApi(DEMO.email, DEMO.password);
  await fetch(apiUrl('/notifications/read-all'), { method: 'PATCH', headers: { Authorization: `Bearer ${other.access_token}` } });
  await page.getByRole('textbox', { name: 'Email' }).fill(DEMO.email);
  await page.getByLabel('Password', { exact: false }).fill(DEMO.password);
  const newSessionCount = page.waitForResponse((response) => countAsked(response.request()) && !oldSessionRefresh(response.request()));
  await page.getByRole('button', { name: 'Sign in', exact: true }).click();
  await page.getByTestId('nav-rail').waitFor();
  await newSessionCount;

  // The old count arrives after the new session's; once it is in, the page is given a second to
  // show it before the badge is looked at.
  release();
  await (await late.response())?.finished();
  await page.waitForTimeout(1_000);
  assert.equal(await railBadge(page).count(), 0, 'the old session\'s count came back');
  await screenshot(page, 'notifications-after-sign-out');
  assert.deepEqual(harness.pageErrors(page), []);
});

test('on a phone the alert keeps 16 px from both edges', async () => {
  const auth = await signInViaApi(DEMO.email, DEMO.password);
  const page = await harness.newPage({ session: auth, viewport: { width: 390, height: 844 } });
  await page.goto(pageUrl('/app/home'));
  await realtimeConnected(auth.access_token);
  await control('emit', {
    email: DEMO.email,
    notification: { title: 'A long title about the north terminal that has to wrap on a narrow screen' },
  });
  const alert = page.getByRole('status').filter({ hasText: 'north terminal' });
  await alert.waitFor();
  const box = await alert.boundingBox();
  assert.ok(box, 'the alert has no box');
  assert.equal(Math.round(box.x), 16);
  assert.equal(Math.round(box.x + box.width), 390 - 16);
  await screenshot(page, 'notifications-alert-390');
  assert.deepEqual(harness.pageErrors(page), []);
});
