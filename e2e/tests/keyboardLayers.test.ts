// One layer holds the keyboard, walked by keyboard alone at 1280×800 and 390×844: the palette
// opened over the client update (soft and forced) draws above it and its Escape gives the keyboard
// back; under the reader or the feedback drawer the palette's stepping command and a "g" jump move
// nothing; an alert's View over the reader opens the notification with its headline focused; the
// time zone list left by Tab takes no key typed in the next field; the phone's monitor switcher is
// a list box. After every step the focus is on a control of the page or of the top layer.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { Locator, Page } from 'playwright-core';
import { control, DEMO, pageUrl, realtimeConnected, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';
import { focusedName, holdsFocus, waitForFocus } from '../harness/focus.ts';

const harness = useHarness();

const BATTERY = '5eed00020000000000000001';
const DEVELOPMENT = 'Cathode partner expands the pilot programme';
const EVIDENCE = 'QuantaCell starts its first solid-state pilot line';

const SIZES = [
  ['desktop', { width: 1280, height: 800 }],
  ['phone', { width: 390, height: 844 }],
] as const;

/** A desktop shell whose device answers; nothing here asks its updater. */
const FAKE_SHELL = `window.__QUORVEL_IPC__ = {
  invoke: (cmd) => cmd === 'get_desktop_device_info' ? Promise.resolve({ platform: 'linux', appVersion: '0.1.0' }) : Promise.reject('not in this test'),
  transformCallback: () => 0,
};`;

const address = (page: Page) => page.evaluate(() => window.location.pathname + window.location.search);

/** Until the page has drawn what a press just did: two frames. */
const drawn = (page: Page) =>
  page.evaluate(() => new Promise<void>((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve()))));

/** After a step: the focus is on a control (or a layer's panel, or the page's main region), never the body. */
async function focusIsSomewhere(page: Page, what: string): Promise<void> {
  await drawn(page);
  assert.notEqual(await focusedName(page), '<body>', `after ${what} the focus fell to the body`);
}

async function pressOn(page: Page, target: Locator): Promise<void> {
  await target.focus();
  await page.keyboard.press('Enter');
}

/** Presses Tab until `target` holds the focus, at most `limit` times, never landing on the body. */
async function tabTo(page: Page, target: Locator, what: string, limit = 40): Promise<void> {
  for (let press = 0; press < limit; press += 1) {
    if (await holdsFocus(target)) return;
    await page.keyboard.press('Tab');
    await focusIsSomewhere(page, `Tab towards ${what}`);
  }
  assert.fail(`${limit} presses of Tab never reached ${what}; the focus is on ${await focusedName(page)}`);
}

/**
 * Ctrl+K over `layer` (which holds the focus): the palette opens above it, holds the keyboard,
 * offers nothing that would act on the page beneath, and Escape gives the keyboard back to the
 * control of `layer` that had it.
 */
async function paletteOver(page: Page, layer: Locator, what: string): Promise<void> {
  const before = await address(page);
  const inLayer = await page.evaluateHandle(() => document.activeElement);
  assert.ok(await layer.evaluate((node, active) => node.contains(active), inLayer), `${what} holds the focus before Ctrl+K`);
  const beneath = await layer.boundingBox();
  assert.ok(beneath, `${what} is drawn`);

  await page.keyboard.press('Control+k');
  const palette = page.getByRole('dialog', { name: 'Command palette' });
  await palette.waitFor();
  await waitForFocus(page, () => holdsFocus(palette.getByRole('combobox')), `the palette over ${what} takes the keyboard`);
  // Drawn above: the middle of the layer beneath is covered by the palette's backdrop.
  const onTop = await page.evaluate(
    ({ x, y }) => document.elementFromPoint(x, y)?.closest('[role="dialog"], button[aria-label="Close"]')?.getAttribute('aria-label') ?? '',
    { x: beneath.x + beneath.width / 2, y: beneath.y + beneath.height - 8 },
  );
  assert.equal(onTop, 'Close', `the palette's backdrop covers ${what}`);
  for (let press = 0; press < 3; press += 1) {
    await page.keyboard.press('Tab');
    assert.ok(await palette.evaluate((node) => node.contains(document.activeElement)), `Tab stays in the palette over ${what}`);
  }
  await palette.getByRole('combobox').focus();
  await page.keyboard.type('monitor');
  assert.equal(await palette.getByRole('option').count(), 0, `the palette offers no command over ${what}`);
  await page.keyboard.press('Enter');
  await screenshot(page, `keyboard-layers-palette-over-${what.replaceAll(' ', '-')}`);

  await page.keyboard.press('Escape');
  await palette.waitFor({ state: 'detached' });
  await waitForFocus(page, () => inLayer.evaluate((node) => node === document.activeElement), `Escape gives the keyboard back to ${what}`);
  assert.equal(await address(page), before, `nothing moved the page under ${what}`);
}

test('at 1280×800 the palette opens over the update dialog, soft and forced, and Escape gives the keyboard back', async () => {
  const auth = await signInViaApi(DEMO.email, DEMO.password);
  for (const [kind, title] of [['soft', 'Update available'], ['force', 'Update required']] as const) {
    await control('client-update', { kind });
    const page = await harness.newPage({ session: auth, viewport: SIZES[0][1] });
    await page.addInitScript({ content: FAKE_SHELL });
    await page.goto(pageUrl('/app/home'));
    const dialog = page.getByRole('dialog', { name: title });
    await dialog.waitFor();
    await waitForFocus(page, () => dialog.evaluate((node) => node.contains(document.activeElement)), `the ${kind} update dialog takes the focus`);
    await page.keyboard.press('Tab');
    await focusIsSomewhere(page, 'Tab in the update dialog');
    await paletteOver(page, dialog, `the ${kind} update dialog`);

    // Escape does not dismiss the update dialog, which keeps the keyboard.
    await page.keyboard.press('Escape');
    await focusIsSomewhere(page, 'Escape on the update dialog');
    assert.ok(await dialog.isVisible(), `the ${kind} update dialog stays`);
    assert.ok(await dialog.evaluate((node) => node.contains(document.activeElement)), 'the update dialog keeps the keyboard');
    assert.deepEqual(harness.pageErrors(page), []);
  }
});

test('at 1280×800 the palette and the "g" jumps move nothing under the reader or the feedback drawer', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: SIZES[0][1] });
  await page.goto(pageUrl(`/app/monitors?monitor=${BATTERY}`));
  const entry = page.getByRole('region', { name: 'Developments', exact: true }).getByRole('button', { name: DEVELOPMENT });
  await pressOn(page, entry);
  const drawer = page.getByRole('dialog', { name: DEVELOPMENT });
  await pressOn(page, drawer.getByRole('button', { name: EVIDENCE }));
  const reader = page.getByRole('dialog', { name: 'Read article' });
  await reader.getByRole('heading', { name: EVIDENCE, exact: true }).waitFor();
  await paletteOver(page, reader, 'the reader');
  const before = await address(page);
  await page.keyboard.press('g');
  await page.keyboard.press('h');
  await drawn(page);
  assert.equal(await address(page), before, '"g h" moved the page under the reader');
  assert.ok(await reader.getByRole('heading', { name: EVIDENCE, exact: true }).isVisible(), 'the reader still shows its article');
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  await drawer.waitFor({ state: 'detached' });
  await focusIsSomewhere(page, 'closing the reader and the drawer');

  const feedback = page.getByRole('navigation', { name: 'Monitor intel links' }).getByRole('button', { name: 'Feedback' });
  await pressOn(page, feedback);
  const report = page.getByRole('dialog', { name: 'Report monitor issue' });
  await report.waitFor();
  await paletteOver(page, report, 'the feedback drawer');
  await page.keyboard.press('g');
  await page.keyboard.press('m');
  await drawn(page);
  assert.equal(await address(page), before, '"g m" moved the page under the feedback drawer');
  await page.keyboard.press('Escape');
  await report.waitFor({ state: 'detached' });
  await waitForFocus(page, () => holdsFocus(feedback), 'the feedback drawer gives the focus back');

  // With nothing open the palette's stepping command does step: the checks above could fail.
  await page.keyboard.press('Control+k');
  await page.keyboard.type('monitor');
  await page.getByRole('dialog', { name: 'Command palette' }).getByRole('option').first().waitFor();
  await page.keyboard.press('Enter');
  await page.waitForURL((url) => url.searchParams.get('monitor') !== BATTERY);
  await focusIsSomewhere(page, 'stepping from the palette');
  assert.deepEqual(harness.pageErrors(page), []);
});

for (const [size, viewport] of SIZES) {
  test(`at ${viewport.width}×${viewport.height} an alert's View over the reader opens the notification with the keyboard on its headline`, async () => {
    const auth = await signInViaApi(DEMO.email, DEMO.password);
    const page = await harness.newPage({ session: auth, viewport });
    await page.goto(pageUrl(`/app/monitors?monitor=${BATTERY}`));
    await realtimeConnected(auth.access_token);
    await pressOn(page, page.getByRole('region', { name: 'Developments', exact: true }).getByRole('button', { name: DEVELOPMENT }));
    await pressOn(page, page.getByRole('dialog', { name: DEVELOPMENT }).getByRole('button', { name: EVIDENCE }));
    const reader = page.getByRole('dialog', { name: 'Read article' });
    await reader.getByRole('heading', { name: EVIDENCE, exact: true }).waitFor();

    const title = `Cell plant permit granted (${size})`;
    const emitted = await control<{ data: { notification: { id: string } } }>('emit', { email: DEMO.email, notification: { title } });
    const alert = page.getByRole('region', { name: 'Live notifications' }).getByRole('status').filter({ hasText: title });
    const view = alert.getByRole('button', { name: 'View' });
    await view.waitFor();
    // From the reader, Tab goes on into the alerts drawn above it.
    await tabTo(page, view, "the alert's View");
    await page.keyboard.press('Enter');
    const id = emitted.data.notification.id;
    await page.waitForURL((url) => (size === 'desktop' ? url.searchParams.get('n') === id : url.pathname === `/app/notifications/${id}`));
    await reader.waitFor({ state: 'detached' });
    assert.equal(await page.getByRole('dialog').count(), 0, 'the reader and the drawer under it are closed');
    await waitForFocus(page, () => holdsFocus(page.getByRole('heading', { level: 2, name: title })), 'the opened notification takes the keyboard');
    await screenshot(page, `keyboard-layers-alert-view-${size}`);
    assert.deepEqual(harness.pageErrors(page), []);
  });

  test(`at ${viewport.width}×${viewport.height} the time zone list left by Tab takes no key typed in the next field`, async () => {
    const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport });
    await page.goto(pageUrl('/app/me'));
    const zone = page.locator('#profile-timezone');
    await page.waitForFunction(() => (document.querySelector('#profile-timezone')?.textContent ?? '').trim() !== '');
    const shown = (await zone.innerText()).trim();
    await pressOn(page, zone);
    const list = page.getByRole('listbox');
    await list.waitFor();
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Tab');
    await list.waitFor({ state: 'detached' });
    await focusIsSomewhere(page, 'Tab from the open list');
    const password = page.locator('#profile-old-password');
    await tabTo(page, password, 'Current password');
    await page.keyboard.type('old pass');
    assert.equal(await password.inputValue(), 'old pass', 'the field holds what was typed, its space included');
    assert.equal((await zone.innerText()).trim(), shown, 'the time zone did not change');
    assert.equal(await page.getByRole('listbox').count(), 0, 'no list is open');
    await screenshot(page, `keyboard-layers-time-zone-${size}`);
  });
}

test('at 390×844 the monitor switcher is a list box for the keyboard', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: SIZES[1][1] });
  await page.goto(pageUrl(`/app/monitors?monitor=${BATTERY}`));
  const trigger = page.locator('button[aria-haspopup="listbox"]').first();
  await trigger.waitFor();
  const list = page.getByRole('listbox', { name: 'Monitor list' });
  const focusedOption = () =>
    page.evaluate(() => {
      const node = document.activeElement;
      if (node?.getAttribute('role') !== 'option') return null;
      const box = node.getBoundingClientRect();
      return { id: node.textContent ?? '', selected: node.getAttribute('aria-selected') === 'true', top: box.top, bottom: box.bottom };
    });
  const onScreen = async (what: string) => {
    const option = await focusedOption();
    assert.ok(option, `${what}: the focus is on an option, not ${await focusedName(page)}`);
    assert.ok(option.top >= 0 && option.bottom <= 844, `${what}: the focused option lies on screen (${option.top}..${option.bottom})`);
    return option;
  };

  await pressOn(page, trigger);
  await list.waitFor();
  const current = await onScreen('opened');
  assert.ok(current.selected, 'the list opens on the current monitor');
  await page.keyboard.press('End');
  const last = await onScreen('End');
  await page.keyboard.press('Home');
  const first = await onScreen('Home');
  assert.notEqual(first.id, last.id);
  await page.keyboard.press('ArrowUp');
  assert.equal((await onScreen('ArrowUp from the first')).id, last.id, 'ArrowUp from the first option goes round to the last');
  await screenshot(page, 'keyboard-layers-switcher-open');

  for (const key of ['Escape', 'Tab']) {
    if (!(await list.isVisible())) await page.keyboard.press('Enter');
    await list.waitFor();
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press(key);
    await list.waitFor({ state: 'detached' });
    await waitForFocus(page, () => holdsFocus(trigger), `${key} gives the focus back to the trigger`);
    assert.equal(new URL(page.url()).searchParams.get('monitor'), BATTERY, `${key} chose nothing`);
  }

  await page.keyboard.press('Enter');
  await list.waitFor();
  await page.keyboard.press('ArrowDown');
  const chosen = await onScreen('ArrowDown');
  assert.ok(!chosen.selected, 'ArrowDown moves to another monitor');
  await page.keyboard.press('Enter');
  await page.waitForURL((url) => url.searchParams.get('monitor') !== BATTERY);
  await list.waitFor({ state: 'detached' });
  await waitForFocus(page, () => holdsFocus(trigger), 'the choice leaves the focus on the trigger');
  assert.deepEqual(harness.pageErrors(page), []);
});
