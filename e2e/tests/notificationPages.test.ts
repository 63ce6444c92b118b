// A user reads notifications: on the desktop from the list into the monitor's development at the
// alert, on a phone on the notification's own page, where a deletion leaves the list at once; a
// deletion answered after the user went elsewhere leaves them there, and one answered after they
// came back to the same notification (its Delete busy meanwhile) takes it off the screen.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { Page, Request } from 'playwright-core';
import { DEMO, apiUrl, pageUrl, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';
import { holdCalls, releaseHeld, untilHeld } from '../harness/heldCalls.ts';
import { deleteShown, goHome, isPhoneWidth } from '../harness/notificationSteps.ts';

const harness = useHarness();

const BATTERY = '5eed00020000000000000001';
const PILOT_DEVELOPMENT = '5eed00040000000000000001';
const PILOT_ALERT = '5eed00060000000000000001';
// The newest of the pilot line's three notifications, the one its thread's row opens.
const SAMPLES_NOTE = '5eed00070000000000000004';
const ROW = (id: string) => `[data-notification-id="${id}"]`;

test('a notification opened from the list leads to its development at the alert', async () => {
  const auth = await signInViaApi(DEMO.email, DEMO.password);
  const page = await harness.newPage({ session: auth, viewport: { width: 1440, height: 900 } });
  await page.goto(pageUrl('/app/notifications'));

  const row = page.locator(ROW(SAMPLES_NOTE));
  await row.getByText('3 updates').waitFor();
  // The count comes with its own answer, which may arrive after the list's.
  await page.getByTestId('notifications-counts').filter({ hasText: /^3 unread$/ }).waitFor();
  await page.getByText('Select a notification', { exact: true }).waitFor();
  await row.click();

  await page.waitForURL((url) => url.pathname === '/app/notifications' && url.searchParams.get('n') === SAMPLES_NOTE);
  await page.getByRole('heading', { level: 2, name: 'QuantaCell ships first samples' }).waitFor();
  await page.getByText('Audit · Primary authored').waitFor();
  await page.getByText('Triggering item').waitFor();
  // The whole thread was read: one fewer unread thread, the row's dot is gone.
  await page.getByTestId('notifications-counts').filter({ hasText: /^2 unread$/ }).waitFor();
  await screenshot(page, 'notifications-desktop');

  await page.getByRole('navigation', { name: 'Notification detail' }).getByRole('link', { name: 'Open monitor' }).click();
  await page.waitForURL((url) => url.pathname === `/app/monitors/${BATTERY}/developments` && url.searchParams.get('alertId') === PILOT_ALERT);
  await page.locator(`[data-development-id="${PILOT_DEVELOPMENT}"] [aria-current="true"]`).waitFor();
  await screenshot(page, 'notification-development-deep-link');

  const unread = await fetch(apiUrl('/notifications/unread-count'), { headers: { Authorization: `Bearer ${auth.access_token}` } });
  assert.equal(((await unread.json()) as { data: { count: number } }).data.count, 2);
  assert.deepEqual(harness.pageErrors(page), []);
});

test('the old notificationId address and the detail route both land on the selected notification', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: { width: 1280, height: 800 } });
  for (const path of [`/app/notifications?notificationId=${SAMPLES_NOTE}`, `/app/notifications/${SAMPLES_NOTE}`]) {
    await page.goto(pageUrl(path));
    await page.waitForURL((url) => url.pathname === '/app/notifications' && url.search === `?n=${SAMPLES_NOTE}`);
    await page.getByRole('heading', { level: 2, name: 'QuantaCell ships first samples' }).waitFor();
  }
  assert.deepEqual(harness.pageErrors(page), []);
});

test('on a phone a row opens its page, and deleting there leaves the list without it', async () => {
  const auth = await signInViaApi(DEMO.email, DEMO.password);
  const page = await harness.newPage({ session: auth, viewport: { width: 390, height: 844 } });
  await page.goto(pageUrl('/app/notifications'));
  await page.locator(ROW(SAMPLES_NOTE)).click();
  await page.waitForURL((url) => url.pathname === `/app/notifications/${SAMPLES_NOTE}`);
  await page.getByRole('heading', { level: 2, name: 'QuantaCell ships first samples' }).waitFor();

  await page.getByRole('button', { name: 'More actions' }).click();
  const sheet = page.getByRole('dialog', { name: 'More' });
  await sheet.waitFor();
  assert.equal(await page.evaluate(() => document.body.style.overflow), 'hidden');
  await screenshot(page, 'notification-phone-sheet');
  await sheet.getByRole('button', { name: 'Delete notification' }).click();
  await page.getByRole('dialog', { name: 'Delete notification' }).getByRole('button', { name: 'Delete' }).click();

  await page.waitForURL((url) => url.pathname === '/app/notifications' && url.search === '');
  await page.locator('[data-notification-id]').first().waitFor();
  assert.equal(await page.locator(ROW(SAMPLES_NOTE)).count(), 0);
  await screenshot(page, 'notifications-phone-after-delete');
  const held = await fetch(apiUrl(`/notifications/${SAMPLES_NOTE}`), { headers: { Authorization: `Bearer ${auth.access_token}` } });
  assert.equal(held.status, 404);
  assert.deepEqual(harness.pageErrors(page), []);
});

/**
 * Settles once the page has acted on the answer of its DELETE: a page that has the answer asks
 * for the unread count again, after the answer has come in.
 */
function deletionActedOn(page: Page, id: string): Promise<void> {
  const isDelete = (request: Request) => request.method() === 'DELETE' && request.url() === apiUrl(`/notifications/${id}`);
  let answered = false;
  return new Promise((resolve) => {
    page.on('requestfinished', (request) => {
      if (isDelete(request)) answered = true;
    });
    page.on('request', (request) => {
      if (answered && request.method() === 'GET' && request.url() === apiUrl('/notifications/unread-count')) resolve();
    });
  });
}

const here = (page: Page) => page.evaluate(() => window.location.pathname + window.location.search);

for (const { width, height, start } of [
  { width: 1280, height: 800, start: `/app/notifications?n=${SAMPLES_NOTE}` },
  { width: 390, height: 844, start: `/app/notifications/${SAMPLES_NOTE}` },
]) {
  test(`a deletion answered after the user left for Home leaves them on Home (${width} px)`, async () => {
    const auth = await signInViaApi(DEMO.email, DEMO.password);
    const page = await harness.newPage({ session: auth, viewport: { width, height } });
    await page.goto(pageUrl(start));
    await page.getByRole('heading', { level: 2, name: 'QuantaCell ships first samples' }).waitFor();
    const knob = await holdCalls('DELETE /notifications/:id', auth.access_token);

    await deleteShown(page, width);
    await untilHeld(knob);

    const home = await goHome(page);
    const actedOn = deletionActedOn(page, SAMPLES_NOTE);
    await releaseHeld(knob);
    await actedOn;

    assert.equal(await here(page), '/app/home');
    assert.ok(await home.isVisible());
    await screenshot(page, `notification-deleted-after-leaving-${width}`);
    const held = await fetch(apiUrl(`/notifications/${SAMPLES_NOTE}`), { headers: { Authorization: `Bearer ${auth.access_token}` } });
    assert.equal(held.status, 404);
    assert.deepEqual(harness.pageErrors(page), []);
  });
}

for (const { width, height, start } of [
  { width: 1280, height: 800, start: `/app/notifications?n=${SAMPLES_NOTE}` },
  { width: 390, height: 844, start: `/app/notifications/${SAMPLES_NOTE}` },
]) {
  test(`a deletion answered after the user came Back to the same notification takes it off the screen (${width} px)`, async () => {
    const auth = await signInViaApi(DEMO.email, DEMO.password);
    // The list in the service's order, which the page holds: the selection moves to the first other.
    const listed = await fetch(apiUrl('/notifications?page=1&pageSize=50'), { headers: { Authorization: `Bearer ${auth.access_token}` } });
    const { items } = ((await listed.json()) as { data: { items: Array<{ id: string }> } }).data;
    const firstOther = items.find((item) => item.id !== SAMPLES_NOTE)?.id;
    assert.ok(firstOther);
    const page = await harness.newPage({ session: auth, viewport: { width, height } });
    await page.goto(pageUrl(start));
    const shown = page.getByRole('heading', { level: 2, name: 'QuantaCell ships first samples' });
    await shown.waitFor();
    const deletions: string[] = [];
    page.on('request', (request) => {
      if (request.method() === 'DELETE') deletions.push(request.url());
    });
    const knob = await holdCalls('DELETE /notifications/:id', auth.access_token);
    await deleteShown(page, width);
    await untilHeld(knob);

    await goHome(page);
    await page.goBack();
    await shown.waitFor();
    // Its deletion is still out: Delete (a phone's "More actions") is busy, and a press sends nothing.
    const busy = page.getByRole('button', { name: isPhoneWidth(width) ? 'More actions' : 'Loading…' });
    assert.equal(await busy.getAttribute('aria-busy'), 'true');
    await busy.focus();
    await page.keyboard.press('Enter');
    assert.equal(await page.getByRole('dialog').count(), 0);
    await screenshot(page, `notification-deletion-out-back-${width}`);
    // The keyboard on the card that goes.
    await page.getByRole('link', { name: 'Open monitor' }).focus();
    await releaseHeld(knob);

    if (width < 768) {
      await page.waitForURL((url) => url.pathname === '/app/notifications' && url.search === '');
      await page.locator('[data-notification-id]').first().waitFor();
    } else {
      await page.waitForURL((url) => url.pathname === '/app/notifications' && url.searchParams.get('n') === firstOther);
      // The row of its thread is the selected one.
      await page.locator('[data-notification-id][aria-current="true"]').waitFor();
      await page.getByRole('button', { name: 'Delete notification' }).waitFor();
    }
    await shown.waitFor({ state: 'detached' });
    assert.equal(await page.locator(ROW(SAMPLES_NOTE)).count(), 0);
    assert.equal(deletions.length, 1);
    assert.equal(await page.getByText('Notification not found').count(), 0);
    assert.equal(await page.evaluate(() => document.activeElement !== null && document.activeElement !== document.body), true);
    await screenshot(page, `notification-deleted-after-coming-back-${width}`);
    // Replaced in place: Forward still leads Home.
    await page.goForward();
    await page.waitForURL((url) => url.pathname === '/app/home');
    assert.deepEqual(harness.pageErrors(page), []);
  });
}
