// What the user did on the notification pages stays done, whichever answer comes last: a
// notification deleted here shows as gone when it is opened again, and no answer the service
// produced before a deletion or a push brings the deleted one back or drops the pushed one;
// "Mark all read" leaves the header and the badge agreeing in either ordering.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { DEMO, apiUrl, control, pageUrl, realtimeConnected, screenshot, signInViaApi, useHarness, type AuthResult } from '../harness/fixtures.ts';
import { holdAnswers, holdCalls, releaseHeld, untilHeld } from '../harness/heldCalls.ts';
import { deleteShown, goHome, isPhoneWidth } from '../harness/notificationSteps.ts';
import { waitForQuietPage } from '../harness/waits.ts';

const harness = useHarness();

// The newest notification, unread, the latest of the pilot line's thread (its row stands for it).
const SAMPLES_NOTE = '5eed00070000000000000004';
const SAMPLES_TITLE = 'QuantaCell ships first samples';
const ROW = (id: string) => `[data-notification-id="${id}"]`;

const SIZES = [
  { width: 1280, height: 800 },
  { width: 390, height: 844 },
] as const;
/** The notification's own address: on the desktop the list selects it, on a phone it has its page. */
const opened = (width: number, id: string) => (isPhoneWidth(width) ? `/app/notifications/${id}` : `/app/notifications?n=${id}`);
const here = (page: Page) => page.evaluate(() => window.location.pathname + window.location.search);

async function serviceGet<T>(auth: AuthResult, path: string): Promise<T> {
  const response = await fetch(apiUrl(path), { headers: { Authorization: `Bearer ${auth.access_token}` } });
  return ((await response.json()) as { data: T }).data;
}
const serviceUnread = (auth: AuthResult) => serviceGet<{ count: number }>(auth, '/notifications/unread-count').then((data) => data.count);

async function openPage(width: number, height: number, path: string): Promise<{ auth: AuthResult; page: Page }> {
  const auth = await signInViaApi(DEMO.email, DEMO.password);
  const page = await harness.newPage({ session: auth, viewport: { width, height } });
  await page.goto(pageUrl(path));
  await realtimeConnected(auth.access_token);
  return { auth, page };
}

/** Waits until the deletion of the notification shown has been taken in: the page moved off it. */
async function deletionTakenIn(page: Page, width: number, id: string): Promise<void> {
  if (isPhoneWidth(width)) await page.waitForURL((url) => url.pathname === '/app/notifications' && url.search === '');
  else await page.waitForURL((url) => url.pathname === '/app/notifications' && url.searchParams.get('n') !== id);
  await page.locator(ROW(id)).waitFor({ state: 'detached' });
}

/** The header's unread number and the shell's badge (absent at 0) agree with the service's count. */
async function countsAgree(page: Page, auth: AuthResult): Promise<number> {
  const unread = await serviceUnread(auth);
  await page.getByTestId('notifications-counts').filter({ hasText: new RegExp(`^${unread} unread`) }).waitFor();
  const badge = page.getByTestId('unread-badge');
  if (unread === 0) await badge.first().waitFor({ state: 'detached' });
  else await badge.filter({ hasText: String(unread) }).first().waitFor();
  return unread;
}

for (const { width, height } of SIZES) {
  test(`a notification deleted here and opened again from its alert shows as gone, and stays asked for (${width} px)`, async () => {
    const { page } = await openPage(width, height, opened(width, SAMPLES_NOTE));
    await page.getByRole('heading', { level: 2, name: SAMPLES_TITLE }).waitFor();
    await deleteShown(page, width);
    await deletionTakenIn(page, width, SAMPLES_NOTE);

    // The service sends its event again, as it does for a notification it replays.
    await control('emit', {
      email: DEMO.email,
      payload: { notificationId: SAMPLES_NOTE, title: SAMPLES_TITLE, body: '', createdAt: new Date().toISOString() },
    });
    const alert = page.getByRole('region', { name: 'Live notifications' }).getByRole('status').filter({ hasText: SAMPLES_TITLE });
    await alert.getByRole('button', { name: 'View' }).click();

    await page.waitForURL((url) => url.pathname + url.search === opened(width, SAMPLES_NOTE));
    if (isPhoneWidth(width)) {
      await page.getByText('Notification not found').waitFor();
      await page.getByRole('link', { name: 'Back to notifications' }).first().waitFor();
    } else {
      await page.getByText('Select a notification', { exact: true }).waitFor();
    }
    await waitForQuietPage(page, 'the deleted notification opened again');
    assert.equal(await here(page), opened(width, SAMPLES_NOTE), 'the address moved to another notification');
    assert.equal(await page.getByRole('heading', { level: 2, name: SAMPLES_TITLE }).count(), 0);
    assert.equal(await page.getByRole('button', { name: 'Delete notification' }).count(), 0);
    await screenshot(page, `notification-deleted-opened-again-${width}`);
    assert.deepEqual(harness.pageErrors(page), []);
  });

  test(`a notification pushed while the list's older answer is held stays first and counts (${width} px)`, async () => {
    const { auth, page } = await openPage(width, height, '/app/notifications');
    await page.locator(ROW(SAMPLES_NOTE)).waitFor();
    await goHome(page);
    // Back on the list, which loads again; the service reads the list at once, the answer waits.
    const knob = await holdAnswers('GET /notifications', auth.access_token);
    await page.goBack();
    await untilHeld(knob);

    const emitted = await control<{ data: { notification: { id: string } } }>('emit', {
      email: DEMO.email,
      notification: { title: 'Cranes idle at the north terminal' },
    });
    const newcomer = emitted.data.notification.id;
    await page.locator(ROW(newcomer)).waitFor();
    const loaded = page.waitForResponse((response) => response.url().startsWith(apiUrl('/notifications?page=1')));
    await releaseHeld(knob);
    await loaded;
    await waitForQuietPage(page, 'the held list answered');

    assert.equal(await page.locator('[data-notification-id]').first().getAttribute('data-notification-id'), newcomer);
    const unread = await countsAgree(page, auth);
    assert.equal(unread, 4);
    await screenshot(page, `notification-pushed-during-load-${width}`);
    assert.deepEqual(harness.pageErrors(page), []);
  });
}

/** Lets the held list answer (the one whose address `answered` names) go, and checks the deleted notification stays away. */
async function releaseThenStillGone(page: Page, auth: AuthResult, knob: number, answered: (url: string) => boolean, shot: string): Promise<void> {
  const landed = page.waitForResponse((response) => answered(response.url()));
  await releaseHeld(knob);
  await landed;
  await waitForQuietPage(page, 'the held list answered');
  assert.equal(await page.locator(ROW(SAMPLES_NOTE)).count(), 0, 'the deleted notification came back');
  await countsAgree(page, auth);
  await screenshot(page, shot);
  assert.deepEqual(harness.pageErrors(page), []);
}

test('a notification deleted while an older list answer is held stays away (1280 px)', async () => {
  const { auth, page } = await openPage(1280, 800, opened(1280, SAMPLES_NOTE));
  await page.getByRole('heading', { level: 2, name: SAMPLES_TITLE }).waitFor();
  await goHome(page);
  // Back on the notification: the list loads again, and its answer, read before the deletion, waits.
  const knob = await holdAnswers('GET /notifications', auth.access_token);
  await page.goBack();
  await untilHeld(knob);
  await page.getByRole('heading', { level: 2, name: SAMPLES_TITLE }).waitFor();
  await deleteShown(page, 1280);
  await deletionTakenIn(page, 1280, SAMPLES_NOTE);

  await releaseThenStillGone(page, auth, knob, (url) => url.startsWith(apiUrl('/notifications?page=1')), 'notification-deleted-during-load-1280');
});

test('a notification deleted while the reconnection\'s unread list is held stays away (390 px)', async () => {
  // On a phone a deletion happens on the notification's own page, and the list's next load is
  // newer than any held before it: the answer that can still come back is the unread list asked
  // for when the channel reconnects.
  const { auth, page } = await openPage(390, 844, '/app/notifications');
  await page.locator(ROW(SAMPLES_NOTE)).waitFor();
  const knob = await holdAnswers('GET /notifications', auth.access_token);
  await control('realtime/drop', { email: DEMO.email });
  await untilHeld(knob);

  await page.locator(ROW(SAMPLES_NOTE)).click();
  await page.getByRole('heading', { level: 2, name: SAMPLES_TITLE }).waitFor();
  await deleteShown(page, 390);
  await deletionTakenIn(page, 390, SAMPLES_NOTE);
  await page.locator('[data-notification-id]').first().waitFor();

  await releaseThenStillGone(page, auth, knob, (url) => url.includes('unreadOnly=true'), 'notification-deleted-during-merge-390');
});

for (const { width, height } of SIZES) {
  for (const { ordering, hold, newcomerRead } of [
    { ordering: 'the service marked before the newcomer existed', hold: holdAnswers, newcomerRead: false },
    { ordering: 'the service marked after the newcomer existed', hold: holdCalls, newcomerRead: true },
  ]) {
    test(`"Mark all read" with a push while it is out: ${ordering}; the header and the badge agree (${width} px)`, async () => {
      const { auth, page } = await openPage(width, height, '/app/notifications');
      await page.getByTestId('notifications-counts').filter({ hasText: /^3 unread/ }).waitFor();
      const knob = await hold('PATCH /notifications/read-all', auth.access_token);
      const button = page.getByRole('button', { name: 'Mark all read' });
      await button.focus();
      await page.keyboard.press('Enter');
      await untilHeld(knob);
      // Busy, not disabled: the keyboard stays on it.
      assert.equal(await button.getAttribute('aria-busy'), 'true');
      assert.equal(await button.evaluate((node) => node === document.activeElement), true);

      const emitted = await control<{ data: { notification: { id: string } } }>('emit', {
        email: DEMO.email,
        notification: { title: 'Cranes idle at the north terminal' },
      });
      await page.locator(ROW(emitted.data.notification.id)).waitFor();
      await releaseHeld(knob);

      const unread = await countsAgree(page, auth);
      assert.equal(unread, newcomerRead ? 0 : 1);
      await waitForQuietPage(page, 'Mark all read settled');
      assert.equal(await button.count(), newcomerRead ? 0 : 1);
      // The keyboard is on the button still offered, or on the list once it went; never the body.
      assert.equal(await page.evaluate(() => document.activeElement !== null && document.activeElement !== document.body), true);
      await screenshot(page, `notification-mark-all-${newcomerRead ? 'after' : 'before'}-newcomer-${width}`);
      assert.deepEqual(harness.pageErrors(page), []);
    });
  }
}

test('Enter on a thread under the "Unread" filter keeps the keyboard on its row (1280 px)', async () => {
  const { page } = await openPage(1280, 800, '/app/notifications');
  await page.locator(ROW(SAMPLES_NOTE)).waitFor();
  await page.getByRole('tab', { name: 'Unread' }).click();
  const row = page.locator(ROW(SAMPLES_NOTE));
  // Every drawing in between: the row must never leave the list.
  await row.evaluate((node) => {
    const watch = new MutationObserver(() => {
      if (!node.isConnected) (window as { rowLeft?: boolean }).rowLeft = true;
    });
    watch.observe(document.body, { childList: true, subtree: true });
  });
  await row.focus();
  await page.keyboard.press('Enter');

  await page.waitForURL((url) => url.searchParams.get('n') === SAMPLES_NOTE);
  await page.getByRole('heading', { level: 2, name: SAMPLES_TITLE }).waitFor();
  assert.equal(await page.evaluate(() => (window as { rowLeft?: boolean }).rowLeft ?? false), false, 'the row left the list');
  assert.equal(await row.evaluate((node) => node === document.activeElement), true);
  assert.equal(await row.getAttribute('aria-current'), 'true');
  assert.deepEqual(harness.pageErrors(page), []);
});
