// The workspace from the keyboard alone: every overlay opens with Enter, keeps Tab and Shift+Tab
// inside, closes with Escape one layer at a time and gives the focus back to its opener; the home
// tape leaves a focused row alone; removals leave the focus on the next row, and the selection
// with it; leaving unsaved settings asks first, ending the session does not; after the gate log's
// pager, "Mark all read" and a refused sign-in the focus stays where the user carries on. At
// 1280×800 and 390×844.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { Locator, Page } from 'playwright-core';
import { control, DEMO, pageUrl, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';
import { focusedName, focusWithin, holdsFocus, waitForFocus } from '../harness/focus.ts';
import { CREATION_WAIT_MS } from '../harness/waits.ts';

const harness = useHarness();

const BATTERY = '5eed00020000000000000001';
const DECISIONS = `/app/monitors/${BATTERY}/decisions`;
const DEVELOPMENT = /Cathode partner expands the pilot programme/;
const EVIDENCE = 'QuantaCell starts its first solid-state pilot line';

/** Tab and Shift+Tab, more often than the overlay has controls, never leave it. */
async function tabStaysInside(page: Page, overlay: Locator, what: string) {
  for (const key of ['Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab']) {
    await page.keyboard.press(key);
    assert.ok(await focusWithin(overlay), `${what}: ${key} left the overlay for ${await focusedName(page)}`);
  }
}

/** Opens with Enter on `opener`; the focus moves in and Tab stays inside. Returns the overlay. */
async function openWithEnter(page: Page, opener: Locator, overlay: Locator, what: string): Promise<Locator> {
  await opener.focus();
  await page.keyboard.press('Enter');
  await overlay.waitFor();
  await waitForFocus(page, () => focusWithin(overlay), `${what} takes the focus`);
  await tabStaysInside(page, overlay, what);
  return overlay;
}

/** Escape closes the overlay alone and the focus is back on its opener. */
async function escapeBackTo(page: Page, opener: Locator, overlay: Locator, what: string) {
  await page.keyboard.press('Escape');
  await overlay.waitFor({ state: 'detached' });
  await waitForFocus(page, () => holdsFocus(opener), `${what} gives the focus back to its opener`);
}

async function roundTrip(page: Page, opener: Locator, overlay: Locator, what: string) {
  await openWithEnter(page, opener, overlay, what);
  await escapeBackTo(page, opener, overlay, what);
}

/** The development drawer, the reader over it and its similar reports, its share preview; the monitor's share menu and feedback. */
async function walkOverview(page: Page, size: string) {
  await page.goto(pageUrl(`/app/monitors?monitor=${BATTERY}`));
  const entry = page.getByRole('region', { name: 'Developments', exact: true }).getByRole('button', { name: DEVELOPMENT });
  const drawer = page.getByRole('dialog', { name: DEVELOPMENT });
  await openWithEnter(page, entry, drawer, 'development drawer');

  const evidence = drawer.getByRole('button', { name: EVIDENCE });
  const reader = page.getByRole('dialog', { name: 'Read article' });
  await openWithEnter(page, evidence, reader, 'reader over the drawer');
  await reader.getByText(/reported the same event/).waitFor();
  const view = reader.getByRole('button', { name: 'View', exact: true });
  await roundTrip(page, view, page.getByRole('dialog', { name: 'Similar reports' }), 'similar reports');
  await screenshot(page, `keyboard-reader-${size}`);
  // The reader closes alone; the drawer stays, with the focus back on the evidence.
  await escapeBackTo(page, evidence, reader, 'reader');
  assert.ok(await drawer.isVisible(), 'the drawer stays open under the reader');
  await tabStaysInside(page, drawer, 'development drawer after the reader');

  const drawerShare = drawer.getByRole('button', { name: 'Share' });
  await roundTrip(page, drawerShare, page.getByRole('dialog', { name: 'Share preview' }), 'share preview');
  assert.ok(await drawer.isVisible(), 'the drawer stays open under the preview');
  await escapeBackTo(page, entry, drawer, 'development drawer');

  const monitorShare = page.getByTestId('monitor-share');
  const menu = size === 'phone' ? page.getByRole('dialog', { name: 'Share' }) : page.getByRole('menu', { name: 'Share' });
  await openWithEnter(page, monitorShare, menu, 'share menu');
  await screenshot(page, `keyboard-share-menu-${size}`);
  await escapeBackTo(page, monitorShare, menu, 'share menu');
}

async function sendFeedbackBackTo(page: Page, opener: Locator) {
  const dialog = page.getByRole('dialog', { name: 'Report monitor issue' });
  await openWithEnter(page, opener, dialog, 'quality feedback');
  await escapeBackTo(page, opener, dialog, 'quality feedback');
  await opener.focus();
  await page.keyboard.press('Enter');
  await dialog.getByRole('button', { name: 'Too many alerts' }).focus();
  await page.keyboard.press('Enter');
  await dialog.getByRole('textbox').focus();
  await page.keyboard.type('Three alerts for one plant announcement.');
  await dialog.getByRole('button', { name: 'Submit feedback' }).focus();
  await page.keyboard.press('Enter');
  await dialog.waitFor({ state: 'detached' });
  await waitForFocus(page, () => holdsFocus(opener), 'sent feedback gives the focus back to its opener');
}

/** A dirty tab asks before the page is left: Stay keeps the edits, Leave discards them. */
async function leaveDirtySettings(page: Page, title: string, leaveBy: Locator, size: string) {
  // Reached inside the page, so the window's Back stays in it.
  await page.goto(pageUrl('/app/monitors/manage'));
  const row = page.getByRole('listitem').filter({ has: page.getByRole('link', { name: title, exact: true }) });
  await row.getByRole('link', { name: 'Settings' }).focus();
  await page.keyboard.press('Enter');
  await page.waitForURL((url) => url.pathname.endsWith('/settings'));
  const settingsPath = new URL(page.url()).pathname;
  await roundTrip(page, page.getByRole('button', { name: 'Help', exact: true }), page.getByRole('dialog', { name: 'Settings help' }), 'settings help');
  await page.getByRole('button', { name: /^Matching/ }).focus();
  await page.keyboard.press('Enter');
  await page.getByRole('button', { name: 'Strict' }).waitFor();
  const status = page.getByRole('status').filter({ hasText: /Saved|Unsaved/ });
  await page.getByRole('button', { name: 'Strict' }).focus();
  await page.keyboard.press('Enter');
  assert.match(await status.innerText(), /^Unsaved/);

  const question = page.getByRole('dialog', { name: 'Leave without saving?' });
  await openWithEnter(page, leaveBy, question, 'leave question');
  await screenshot(page, `keyboard-leave-question-${size}`);
  await question.getByRole('button', { name: 'Stay' }).focus();
  await page.keyboard.press('Enter');
  await question.waitFor({ state: 'detached' });
  assert.equal(new URL(page.url()).pathname, settingsPath);
  assert.match(await status.innerText(), /^Unsaved/, 'Stay keeps the edits');
  await waitForFocus(page, () => holdsFocus(leaveBy), 'Stay gives the focus back');

  // The window's Back asks too.
  await page.evaluate(() => window.history.back());
  await question.waitFor();
  await question.getByRole('button', { name: 'Stay' }).focus();
  await page.keyboard.press('Enter');
  await question.waitFor({ state: 'detached' });
  await page.waitForTimeout(200);
  assert.equal(new URL(page.url()).pathname, settingsPath);
  assert.match(await status.innerText(), /^Unsaved/);

  await leaveBy.focus();
  await page.keyboard.press('Enter');
  await question.getByRole('button', { name: 'Leave' }).focus();
  await page.keyboard.press('Enter');
  await page.waitForURL((url) => !url.pathname.endsWith('/settings'));
  await page.getByRole('button', { name: 'Strict' }).waitFor({ state: 'detached' });
  await page.evaluate(() => window.history.back());
  await page.waitForURL((url) => url.pathname === settingsPath);
  await page.getByRole('button', { name: 'Strict' }).waitFor();
  assert.match(await status.innerText(), /^Saved/, `Leave discarded the edits: ${await status.innerText()} at ${page.url()}`);
}

/** The gate log's Next and Previous leave the focus on the new page's list, never on the page body. */
async function pageThroughGateLog(page: Page, size: string) {
  await page.goto(pageUrl(DECISIONS));
  await page.getByText('Page 1 / 3').waitFor();
  const list = page.locator('#monitor-feed-scroll');
  // The pager's buttons wait while a page loads.
  const pagerButton = (name: string) => page.getByRole('button', { name, exact: true }).and(page.locator(':enabled'));
  for (const [button, shown] of [['Next', 'Page 2 / 3'], ['Previous', 'Page 1 / 3']]) {
    await pagerButton(button).focus();
    await page.keyboard.press('Enter');
    await page.getByText(shown).waitFor();
    await waitForFocus(page, () => holdsFocus(list), `${button} leaves the focus on the new page's list`);
  }
  // Once the page has loaded, Tab carries on into its rows.
  await pagerButton('Next').waitFor();
  await page.keyboard.press('Tab');
  assert.ok(await focusWithin(list), `Tab from the list went to ${await focusedName(page)}`);
  await screenshot(page, `keyboard-gate-pager-${size}`);
}

/** "Mark all read" goes away once done; the focus stays in the list. */
async function markAllReadFromKeyboard(page: Page) {
  await page.goto(pageUrl('/app/notifications'));
  const markAll = page.getByRole('button', { name: 'Mark all read' });
  await markAll.focus();
  await page.keyboard.press('Enter');
  await markAll.waitFor({ state: 'detached' });
  await page.getByTestId('notifications-counts').filter({ hasText: /^0 unread/ }).waitFor();
  await waitForFocus(
    page,
    () => page.evaluate(() => document.activeElement !== document.body && Boolean(document.activeElement?.querySelector('[data-notification-id]'))),
    'after "Mark all read" the list has the focus',
  );
}

/**
 * "End session" leaves a dirty settings page at once, without the leave question; a refused
 * sign-in leaves the focus on the password, and the next sign-in does not return to the settings.
 */
async function endSessionFromDirtySettings(size: string, viewport: { width: number; height: number }) {
  const answer = await control<{ data: { code: string } }>('impersonation-code', { email: DEMO.email });
  const page = await harness.newPage({ viewport });
  await page.goto(pageUrl(`/impersonate#code=${answer.data.code}`));
  await page.waitForURL((url) => url.pathname === '/app/monitors');
  await page.goto(pageUrl(`/app/monitors/${BATTERY}/settings`));
  await page.getByRole('button', { name: /^Matching/ }).focus();
  await page.keyboard.press('Enter');
  await page.getByRole('button', { name: 'Strict' }).focus();
  await page.keyboard.press('Enter');
  await page.getByRole('status').filter({ hasText: /^Unsaved/ }).waitFor();

  // Any dialog, even one that shows for a moment, is noted.
  await page.evaluate(() => {
    const seen = window as unknown as { dialogSeen?: boolean };
    new MutationObserver(() => {
      seen.dialogSeen ||= document.querySelector('[role="dialog"]') !== null;
    }).observe(document.body, { subtree: true, childList: true });
  });
  await page.getByRole('button', { name: 'End session' }).focus();
  await page.keyboard.press('Enter');
  await page.waitForURL((url) => url.pathname === '/login');
  await page.getByRole('heading', { level: 1, name: 'Sign in' }).waitFor();
  assert.equal(await page.evaluate(() => (window as unknown as { dialogSeen?: boolean }).dialogSeen ?? false), false, 'no question held the way out');

  const password = page.getByLabel(/^Password/);
  await page.getByRole('textbox', { name: /^Email/ }).fill(DEMO.email);
  await password.fill('not-the-password');
  // From the sign-in button, which keeps the focus while the sign-in runs.
  await page.getByRole('button', { name: 'Sign in', exact: true }).focus();
  await page.keyboard.press('Enter');
  await page.getByRole('alert').waitFor();
  await waitForFocus(page, () => holdsFocus(password), 'a refused sign-in leaves the focus on the password');
  await screenshot(page, `keyboard-refused-sign-in-${size}`);
  // Its text is selected: typing replaces it.
  await page.keyboard.type(DEMO.password);
  await page.keyboard.press('Enter');
  await page.waitForURL((url) => url.pathname.startsWith('/app/'));
  assert.equal(new URL(page.url()).pathname, '/app/monitors', 'the sign-in does not return to the settings it left');
  assert.deepEqual(harness.pageErrors(page), []);
}

test('at 1280×800 every overlay holds the focus and gives it back', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: { width: 1280, height: 800 } });

  // The tape leaves a focused row alone while it would have turned twice.
  await page.goto(pageUrl('/app/home'));
  const tapeRow = page.getByTestId('gate-tape').getByRole('button').first();
  await tapeRow.waitFor();
  await tapeRow.focus();
  const shown = await tapeRow.innerText();
  await page.waitForTimeout(10_000);
  assert.ok(await holdsFocus(tapeRow), `the tape row kept the focus; it is on ${await focusedName(page)}`);
  assert.equal(await tapeRow.innerText(), shown, 'the focused row was not swapped out');

  await walkOverview(page, 'desktop');
  await sendFeedbackBackTo(page, page.getByRole('navigation', { name: 'Monitor intel links' }).getByRole('button', { name: 'Feedback' }));

  // The palette and the confirmations keep their ways.
  await page.locator('main').focus();
  const rail = page.getByRole('navigation', { name: 'Primary navigation' });
  await rail.getByRole('link', { name: 'Home' }).focus();
  await page.keyboard.press('Control+k');
  const palette = page.getByRole('dialog', { name: 'Command palette' });
  await palette.waitFor();
  assert.ok(await holdsFocus(palette.getByRole('combobox')), 'the palette focuses its search field');
  await escapeBackTo(page, rail.getByRole('link', { name: 'Home' }), palette, 'palette');
  await roundTrip(page, page.getByRole('button', { name: 'Log out' }), page.getByRole('dialog', { name: 'Log out?' }), 'sign-out question');

  await leaveDirtySettings(page, 'Solid-state battery supply chain', rail.getByRole('link', { name: 'Alerts' }), 'desktop');
  await pageThroughGateLog(page, 'desktop');

  // Deleting a notification moves the focus to the next row, and the selection with it.
  await page.goto(pageUrl('/app/notifications'));
  const rows = page.locator('[data-notification-id]');
  await rows.nth(2).waitFor();
  // A thread of one notification, so its row goes with it.
  const ids = await rows.evaluateAll((nodes) => nodes.map((node) => [(node as HTMLElement).dataset.notificationId ?? '', /\d+ updates/.test(node.textContent ?? '')] as const));
  const at = ids.findIndex(([, thread]) => !thread);
  assert.ok(at >= 0 && at < ids.length - 1, JSON.stringify(ids));
  const [first, second] = [ids[at][0], ids[at + 1][0]];
  await rows.nth(at).focus();
  await page.keyboard.press('Enter');
  await page.waitForURL((url) => url.searchParams.get('n') === first);
  const deleteButton = page.getByRole('button', { name: 'Delete notification' });
  const question = page.getByRole('dialog', { name: 'Delete notification' });
  await openWithEnter(page, deleteButton, question, 'delete question');
  await question.getByRole('button', { name: 'Delete', exact: true }).focus();
  await page.keyboard.press('Enter');
  await page.locator(`[data-notification-id="${first}"]`).waitFor({ state: 'detached' });
  await waitForFocus(page, () => holdsFocus(page.locator(`[data-notification-id="${second}"]`)), 'the next notification row has the focus');
  await page.waitForURL((url) => url.searchParams.get('n') === second);
  const selectedRow = page.locator(`[data-notification-id="${second}"][aria-current]`);
  await selectedRow.waitFor();
  // The detail pane shows the notification the keyboard is on.
  const headline = (await selectedRow.locator('span > span').first().innerText()).trim();
  await page.getByRole('heading', { level: 2, name: headline, exact: true }).waitFor();
  assert.ok(await holdsFocus(page.locator(`[data-notification-id="${second}"]`)), 'the focus stays on the selected row');
  await screenshot(page, 'keyboard-after-delete-desktop');

  await markAllReadFromKeyboard(page);
  assert.deepEqual(harness.pageErrors(page), []);
});

for (const [size, viewport] of [
  ['desktop', { width: 1280, height: 800 }],
  ['phone', { width: 390, height: 844 }],
] as const) {
  test(`at ${viewport.width}×${viewport.height} "End session" leaves dirty settings at once, and a refused sign-in keeps the focus on the password`, async () => {
    await endSessionFromDirtySettings(size, viewport);
  });
}

test('at 1280×800 the creation overlay holds the focus, and deleting a monitor moves it to the next row', async () => {
  await control('creation', { stepMs: 400 });
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: { width: 1280, height: 800 } });
  await page.goto(pageUrl('/app/monitors/manage'));
  const list = page.getByRole('list', { name: 'Watchdesk' });
  await list.getByRole('listitem').nth(1).waitFor();

  const titles = await list.getByRole('listitem').evaluateAll((items) => items.map((item) => item.querySelector('a')?.textContent ?? ''));
  const doomedAt = titles.indexOf('Semiconductor export controls');
  assert.ok(doomedAt >= 0 && doomedAt < titles.length - 1, titles.join(', '));
  const doomed = list.getByRole('listitem').nth(doomedAt);
  const question = page.getByRole('dialog', { name: 'Delete' });
  await openWithEnter(page, doomed.getByRole('button', { name: 'Delete' }), question, 'delete question');
  await question.getByRole('button', { name: 'Delete', exact: true }).focus();
  await page.keyboard.press('Enter');
  await list.getByRole('link', { name: 'Semiconductor export controls', exact: true }).waitFor({ state: 'detached' });
  await waitForFocus(
    page,
    () => holdsFocus(list.getByRole('link', { name: titles[doomedAt + 1], exact: true })),
    'the next monitor row has the focus',
  );

  const topic = page.getByRole('textbox', { name: 'Topic to monitor…' });
  await topic.focus();
  await page.keyboard.type('Hydrogen pipeline permits');
  const overlay = page.getByRole('dialog', { name: 'Hydrogen pipeline permits' });
  await openWithEnter(page, topic, overlay, 'creation overlay');
  await screenshot(page, 'keyboard-creation-overlay');
  await overlay.waitFor({ state: 'detached', timeout: CREATION_WAIT_MS });
  // The new monitor opens; the focus waits in the page, not on its body.
  await page.waitForURL((url) => url.pathname === '/app/monitors' && url.searchParams.has('monitor'));
  await waitForFocus(page, async () => (await focusedName(page)) !== '<body>', 'the focus stays in the page');
  assert.deepEqual(harness.pageErrors(page), []);
});

test('at 390×844 the drawers, sheets and the leave question work from the keyboard', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: { width: 390, height: 844 } });
  await walkOverview(page, 'phone');

  await page.goto(pageUrl('/app/notifications/5eed00070000000000000003'));
  const more = page.getByRole('button', { name: 'More actions' });
  await more.waitFor();
  await roundTrip(page, more, page.getByRole('dialog', { name: 'More' }), 'action sheet');

  // Deleting there returns to the list with the focus in it.
  await page.getByRole('button', { name: 'More actions' }).focus();
  await page.keyboard.press('Enter');
  const sheet = page.getByRole('dialog', { name: 'More' });
  await sheet.getByRole('button', { name: 'Delete notification' }).focus();
  await page.keyboard.press('Enter');
  const question = page.getByRole('dialog', { name: 'Delete notification' });
  await question.getByRole('button', { name: 'Delete', exact: true }).focus();
  await page.keyboard.press('Enter');
  await page.waitForURL((url) => url.pathname === '/app/notifications');
  await page.locator('[data-notification-id]').first().waitFor();
  await waitForFocus(
    page,
    () => page.evaluate(() => document.activeElement !== document.body && Boolean(document.activeElement?.querySelector('[data-notification-id]'))),
    'after a deletion the list has the focus',
  );

  const tabBar = page.getByRole('navigation', { name: 'Primary navigation' });
  await leaveDirtySettings(page, 'Solid-state battery supply chain', tabBar.getByRole('link', { name: 'Home' }), 'phone');
  await pageThroughGateLog(page, 'phone');
  await markAllReadFromKeyboard(page);
  assert.deepEqual(harness.pageErrors(page), []);
});
