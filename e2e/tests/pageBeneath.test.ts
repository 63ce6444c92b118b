// What lies beneath an overlay stays as it was: a press outside the share menu while its pick
// loads reaches nothing, the preview opens alone once the answer is in and never over an overlay
// opened meanwhile; the menu's choices are walked with the arrow keys, Home and End; the
// monitor-stepping keys do nothing under the reader or a drawer. At 1280×800 and 390×844.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { Locator, Page } from 'playwright-core';
import { DEMO, pageUrl, screenshot, signInViaApi, useHarness } from '../harness/fixtures.ts';
import { holdCalls, releaseHeld, untilHeld } from '../harness/heldCalls.ts';
import { poll } from '../harness/waits.ts';

const harness = useHarness();

const BATTERY = '5eed00020000000000000001';
// A monitor whose weekly brief is empty: its menu's "Weekly brief" is disabled.
const EXPORT = '5eed00020000000000000003';
const DEVELOPMENT = 'Cathode partner expands the pilot programme';
// The newest development, the first entry on the overview: on screen at both sizes.
const NEWEST = 'Supplier statement without a date';
const EVIDENCE = 'QuantaCell starts its first solid-state pilot line';

const VIEWPORTS = [
  { width: 1280, height: 800 },
  { width: 390, height: 844 },
] as const;

const isPhone = (page: Page) => (page.viewportSize()?.width ?? 0) < 768;

/** The share menu: a menu beside its button on the desktop, a sheet on a phone. */
function shareMenu(page: Page): { menu: Locator; choice: (name: string) => Locator } {
  const menu = isPhone(page) ? page.getByRole('dialog', { name: 'Share', exact: true }) : page.getByRole('menu', { name: 'Share' });
  const role = isPhone(page) ? 'button' : 'menuitem';
  return { menu, choice: (name) => menu.getByRole(role, { name, exact: true }) };
}

/** Until the page has drawn what a press just did: two frames. */
const drawn = (page: Page) =>
  page.evaluate(() => new Promise<void>((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve()))));

const focusedLabel = (page: Page) =>
  page.evaluate(() => {
    const node = document.activeElement;
    if (!node || node === document.body) return '<body>';
    return node.getAttribute('aria-label') ?? node.textContent?.trim() ?? node.tagName;
  });

const address = (page: Page) => page.evaluate(() => window.location.pathname + window.location.search);

const developmentEntry = (page: Page, title: string) =>
  page.getByRole('region', { name: 'Developments', exact: true }).getByRole('button', { name: new RegExp(title) });

/** Opens the overview of `monitorId`, with its developments drawn for the battery monitor, and its share menu. */
async function openShareMenu(page: Page, monitorId: string) {
  await page.goto(pageUrl(`/app/monitors?monitor=${monitorId}`));
  if (monitorId === BATTERY) await developmentEntry(page, NEWEST).waitFor();
  await page.getByRole('button', { name: 'Share', exact: true }).click();
  const menu = shareMenu(page);
  await menu.menu.waitFor();
  return menu;
}

for (const viewport of VIEWPORTS) {
  test(`at ${viewport.width}×${viewport.height} a press outside the menu while a pick loads reaches nothing, and the preview opens alone`, async () => {
    const auth = await signInViaApi(DEMO.email, DEMO.password);
    const page = await harness.newPage({ session: auth, viewport });
    const { menu, choice } = await openShareMenu(page, BATTERY);
    const knob = await holdCalls(`GET /monitors/${BATTERY}/developments`, auth.access_token);
    await choice('Last 5 developments').click();
    await untilHeld(knob);

    // A press where the newest development's entry is drawn (on a phone, under the sheet's backdrop).
    const box = await developmentEntry(page, NEWEST).boundingBox();
    assert.ok(box && box.y + box.height < viewport.height, 'the entry is on screen');
    const before = await address(page);
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await drawn(page);
    assert.equal(await page.getByRole('dialog', { name: NEWEST }).count(), 0, 'no drawer opens beneath the menu');
    assert.equal(await address(page), before);
    assert.ok(await menu.isVisible(), 'the menu stays while its pick loads');
    assert.ok(await menu.evaluate((node) => node.contains(document.activeElement)), `the menu keeps the focus, not ${await focusedLabel(page)}`);
    await screenshot(page, `share-menu-held-click-${viewport.width}`);

    await releaseHeld(knob);
    const preview = page.getByRole('dialog', { name: 'Share preview' });
    await preview.locator('article').waitFor();
    await menu.waitFor({ state: 'detached' });
    assert.equal(await page.getByRole('dialog').count(), 1, 'the preview is the only dialog');
    assert.ok(await preview.evaluate((node) => node.contains(document.activeElement)), 'the preview holds the focus');
    assert.deepEqual(harness.pageErrors(page), []);
  });
}

test('at 1280×800 a pick whose answer comes while the palette is open opens no preview over it', async () => {
  const auth = await signInViaApi(DEMO.email, DEMO.password);
  const page = await harness.newPage({ session: auth, viewport: VIEWPORTS[0] });
  const { menu, choice } = await openShareMenu(page, BATTERY);
  const knob = await holdCalls(`GET /monitors/${BATTERY}/developments`, auth.access_token);
  await choice('Last 5 developments').click();
  await untilHeld(knob);

  await page.keyboard.press('Control+k');
  const palette = page.getByRole('dialog', { name: 'Command palette' });
  await palette.waitFor();
  await releaseHeld(knob);
  // The pick has ended once its choice can be taken again.
  await poll(() => choice('Last 5 developments').isEnabled(), Boolean);
  assert.ok(await choice('Last 5 developments').isEnabled(), 'the pick ends');
  await drawn(page);
  assert.equal(await page.getByRole('dialog', { name: 'Share preview' }).count(), 0, 'no preview over the palette');

  // Escape closes one layer at a time: the palette, opened over the menu and drawn above it,
  // first, giving the keyboard back to the menu; the focus never falls to the page's body.
  await page.keyboard.press('Escape');
  await palette.waitFor({ state: 'detached' });
  assert.ok(await menu.evaluate((node) => node.contains(document.activeElement)), `the menu takes the keyboard back, not ${await focusedLabel(page)}`);
  await page.keyboard.press('Escape');
  await menu.waitFor({ state: 'detached' });
  assert.notEqual(await focusedLabel(page), '<body>');
  assert.deepEqual(harness.pageErrors(page), []);
});

/** Presses each key in turn; after each, the focus is on the choice named beside it. */
async function walk(page: Page, steps: ReadonlyArray<readonly [string, string]>) {
  for (const [key, expected] of steps) {
    await page.keyboard.press(key);
    assert.equal(await focusedLabel(page), expected, `${key} moves to ${expected}`);
  }
}

for (const viewport of VIEWPORTS) {
  test(`at ${viewport.width}×${viewport.height} the arrow keys, Home and End walk the menu's choices`, async () => {
    const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport });
    const { choice } = await openShareMenu(page, BATTERY);
    await poll(() => choice('Weekly brief').isEnabled(), Boolean);
    const names = isPhone(page) ? ['Last 5 developments', 'Weekly brief', 'Cancel'] : ['Last 5 developments', 'Weekly brief'];
    const [first] = names;
    const last = names[names.length - 1];
    assert.equal(await focusedLabel(page), first);
    // Down through every choice and round to the first, Up round to the last.
    await walk(page, [...names.slice(1), first].map((name) => ['ArrowDown', name] as const));
    await walk(page, [['ArrowUp', last], ['Home', first], ['End', last], ['ArrowUp', names[names.length - 2]]]);
    await page.keyboard.press('Home');
    await page.keyboard.press('Enter');
    await page.getByRole('dialog', { name: 'Share preview' }).locator('article').waitFor();
  });
}

test('at 390×844 the arrow keys pass over a disabled choice', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: VIEWPORTS[1] });
  const { choice } = await openShareMenu(page, EXPORT);
  // The monitor's brief is empty: once the menu has it, its choice is disabled.
  await poll(() => choice('Weekly brief').isDisabled(), Boolean);
  assert.ok(await choice('Weekly brief').isDisabled());
  assert.equal(await focusedLabel(page), 'Last 5 developments');
  await walk(page, [['ArrowDown', 'Cancel'], ['ArrowUp', 'Last 5 developments'], ['ArrowUp', 'Cancel'], ['Home', 'Last 5 developments']]);
});

/** The monitor marked current in the workspace list. */
const currentRow = (page: Page) => page.locator('[role="listbox"] [role="option"][aria-current="true"]').textContent();

/**
 * Ctrl with an arrow does nothing while `overlay` is open: the address, the list's mark and the
 * overlay stay. Once it is closed with Escape, the same press steps to another monitor.
 */
async function stepsOnlyOnceClosed(page: Page, overlay: Locator, key: string, what: string) {
  const before = { address: await address(page), row: await currentRow(page) };
  await page.keyboard.press(key);
  await drawn(page);
  assert.deepEqual({ address: await address(page), row: await currentRow(page) }, before, `${key} stepped under ${what}`);
  assert.ok(await overlay.isVisible(), `${what} stays open`);
  await screenshot(page, `stepping-under-${what.replaceAll(' ', '-')}`);

  await page.keyboard.press('Escape');
  await overlay.waitFor({ state: 'detached' });
  await page.keyboard.press(key);
  const { held } = await poll(() => address(page), (now) => now !== before.address);
  assert.ok(held, `${key} steps once ${what} is closed`);
}

test('at 1280×800 the stepping keys do nothing under the reader over the evidence tab, or under a development drawer', async () => {
  const page = await harness.newPage({ session: await signInViaApi(DEMO.email, DEMO.password), viewport: VIEWPORTS[0] });
  await page.goto(pageUrl(`/app/monitors/${BATTERY}/evidence`));
  await page.locator('[data-testid="evidence-row"]').getByRole('button', { name: EVIDENCE, exact: true }).first().click();
  const reader = page.getByRole('dialog', { name: 'Read article' });
  await reader.getByRole('heading', { name: EVIDENCE, exact: true }).waitFor();
  await stepsOnlyOnceClosed(page, reader, 'Control+ArrowUp', 'the reader');

  await page.goto(pageUrl(`/app/monitors?monitor=${BATTERY}`));
  await developmentEntry(page, DEVELOPMENT).click();
  const drawer = page.getByRole('dialog', { name: DEVELOPMENT });
  await drawer.waitFor();
  await stepsOnlyOnceClosed(page, drawer, 'Control+ArrowDown', 'the development drawer');
  assert.deepEqual(harness.pageErrors(page), []);
});
