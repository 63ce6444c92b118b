// The keyboard never falls to the page body when the control that held it goes: an in-app alert
// dismissed from the keyboard hands it to the next alert and one that runs out under it hands it
// back where it came from; Retry after a failed load (the notification list, a monitor's settings)
// hands it to the view that replaces it; a removed tag hands it to the next remove button, at last
// to the tag field; and the launch-at-login switch keeps it, busy, while its slow change is out.
// At 1280×800 and 390×844.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { addKnob, apiUrl, control, DEMO, monitorIdByTitle, pageUrl, realtimeConnected, screenshot, signInViaApi, useHarness, type AuthResult } from '../harness/fixtures.ts';
import { focusedName, focusWithin, holdsFocus, waitForFocus } from '../harness/focus.ts';
import { poll, waitForQuietPage } from '../harness/waits.ts';

const harness = useHarness();

const VIEWPORTS = [
  { width: 1280, height: 800 },
  { width: 390, height: 844 },
] as const;

const SETTINGS_MONITOR = 'Solid-state battery supply chain';

/** Whether the keyboard is on nothing: the page body. */
const onBody = (page: Page) => page.evaluate(() => document.activeElement === null || document.activeElement === document.body);

async function assertNotOnBody(page: Page, what: string): Promise<void> {
  assert.equal(await onBody(page), false, `${what}: the focus fell to the page body`);
}

/** Takes a knob away again, so the next call goes through. */
async function removeKnob(id: number): Promise<void> {
  const response = await fetch(`${apiUrl('').replace(/\/api$/, '')}/__control/knobs/${id}`, { method: 'DELETE' });
  assert.ok(response.ok, `the knob ${id} went`);
}

/** Fails every call of `route` made with the session's token until the knob is removed. */
const failCalls = (route: string, auth: AuthResult) => addKnob({ route, failStatus: 500, failBody: { message: 'Stand-in failure' }, token: auth.access_token });


/**
 * Retry, pressed from the keyboard once the failing call goes through again. The page settles
 * first (its realtime channel connected, which asks for notifications again), so nothing but the
 * Retry loads anew.
 */
async function retryFromKeyboard(page: Page, knob: number, auth: AuthResult): Promise<void> {
  const retry = page.getByRole('button', { name: 'Retry' });
  await retry.waitFor();
  await realtimeConnected(auth.access_token);
  await waitForQuietPage(page, 'the failed load');
  await retry.focus();
  await removeKnob(knob);
  await page.keyboard.press('Enter');
}

/**
 * A desktop shell whose store files live in memory and whose launch-at-login plugin answers at
 * once, or, once `__holdAutostart` is set, holds its next turning off until `__releaseAutostart()`
 * (the start-up only ever turns it on). A script of its own text, so that the test's compiler adds
 * nothing that the page lacks.
 */
const FAKE_SHELL = `(() => {
  const files = new Map();
  const paths = new Map();
  let nextRid = 1;
  let nextChannel = 1;
  const held = [];
  window.__holdAutostart = false;
  window.__heldAutostart = () => held.length;
  window.__releaseAutostart = () => held.splice(0).forEach((answer) => answer(null));
  const file = (rid) => files.get(paths.get(rid));
  const answers = {
    'plugin:store|load': ({ path }) => {
      for (const [rid, open] of paths) if (open === path) return rid;
      const rid = nextRid++;
      paths.set(rid, path);
      if (!files.has(path)) files.set(path, new Map());
      return rid;
    },
    'plugin:store|get': ({ rid, key }) => (file(rid).has(key) ? [file(rid).get(key), true] : [null, false]),
    'plugin:store|set': ({ rid, key, value }) => void file(rid).set(key, value),
    'plugin:store|delete': ({ rid, key }) => file(rid).delete(key),
    'plugin:store|save': () => null,
    'plugin:autostart|is_enabled': () => true,
    'plugin:autostart|enable': () => null,
    'plugin:autostart|disable': () => null,
  };
  window.__QUORVEL_IPC__ = {
    invoke: (cmd, args) => {
      const answer = answers[cmd];
      if (!answer) return Promise.reject('no such command in this shell: ' + cmd);
      if (cmd === 'plugin:autostart|disable' && window.__holdAutostart) {
        window.__holdAutostart = false;
        return new Promise((resolve) => held.push(resolve));
      }
      return Promise.resolve(answer(args || {}));
    },
    transformCallback: () => nextChannel++,
  };
})();`;

for (const viewport of VIEWPORTS) {
  const size = `${viewport.width}`;

  test(`at ${viewport.width}×${viewport.height} an alert dismissed or run out under the keyboard hands it on`, async () => {
    const auth = await signInViaApi(DEMO.email, DEMO.password);
    const page = await harness.newPage({ session: auth, viewport });
    // The page's timers run on a clock the test holds, so an alert runs out only when told,
    // however slow the machine.
    await page.clock.install();
    await page.goto(pageUrl('/app/home'));
    await waitForQuietPage(page, 'home');
    await realtimeConnected(auth.access_token);
    await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
    for (const title of ['Older alert', 'Newer alert']) await control('emit', { email: DEMO.email, notification: { title } });
    const card = (title: string) => page.getByTestId('in-app-alert').filter({ hasText: title });
    await card('Newer alert').waitFor();
    await card('Older alert').waitFor();

    // From nowhere, Shift+Tab reaches the lowest alert's last control: its Dismiss.
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await page.keyboard.press('Shift+Tab');
    await waitForFocus(page, () => holdsFocus(card('Older alert').getByRole('button', { name: 'Dismiss' }).last()), 'Shift+Tab reaches the alerts');
    await page.keyboard.press('Enter');
    await card('Older alert').waitFor({ state: 'detached' });
    await waitForFocus(page, () => holdsFocus(card('Newer alert').getByRole('button', { name: 'Dismiss' }).last()), 'the dismissed alert hands the keyboard to the next one');
    await screenshot(page, `focus-after-alert-dismissed-${size}`);

    // Coming from a control of the page, the keyboard goes back there when the alert runs out.
    const pageControl = page.getByRole('main').locator('a[href], button:not([disabled])').first();
    await pageControl.focus();
    await card('Newer alert').getByRole('button', { name: 'View' }).focus();
    await page.clock.fastForward(12_000);
    await card('Newer alert').waitFor({ state: 'detached' });
    await waitForFocus(page, () => holdsFocus(pageControl), 'the alert that ran out hands the keyboard back where it came from');
    await assertNotOnBody(page, 'after the alerts');
    assert.deepEqual(harness.pageErrors(page), []);
  });

  test(`at ${viewport.width}×${viewport.height} Retry on the notification list hands the keyboard to the list`, async () => {
    const auth = await signInViaApi(DEMO.email, DEMO.password);
    const page = await harness.newPage({ session: auth, viewport });
    const knob = await failCalls('GET /notifications', auth);
    await page.goto(pageUrl('/app/notifications'));
    await retryFromKeyboard(page, knob, auth);
    const firstRow = page.locator('[data-notification-id]').first();
    await firstRow.waitFor();
    await assertNotOnBody(page, 'after Retry');
    assert.ok(await page.evaluate(() => document.activeElement?.querySelector('[data-notification-id]') !== null), `the list area holds the keyboard, not ${await focusedName(page)}`);
    // The next Tab goes on into the list.
    await page.keyboard.press('Tab');
    await waitForFocus(page, () => holdsFocus(firstRow), 'Tab from the list area reaches its first row');
    await screenshot(page, `focus-after-list-retry-${size}`);
  });

  test(`at ${viewport.width}×${viewport.height} Retry on a monitor's settings, then removing its tags, keep the keyboard in the page`, async () => {
    const auth = await signInViaApi(DEMO.email, DEMO.password);
    const id = await monitorIdByTitle(auth, SETTINGS_MONITOR);
    const page = await harness.newPage({ session: auth, viewport });
    const knob = await failCalls(`GET /monitors/${id}`, auth);
    await page.goto(pageUrl(`/app/monitors/${encodeURIComponent(id)}/settings`));
    await retryFromKeyboard(page, knob, auth);
    const field = page.getByRole('textbox', { name: 'Focus on' });
    await field.waitFor();
    await assertNotOnBody(page, 'after Retry');
    assert.ok(await focusWithin(page.getByRole('main')), `the page holds the keyboard, not ${await focusedName(page)}`);
    assert.ok(await page.evaluate(() => document.activeElement?.querySelector('input') !== null), `the editors' place holds the keyboard, not ${await focusedName(page)}`);

    // Two more tags, then every tag removed from the keyboard, from the last remove button on.
    await field.focus();
    for (const tag of ['alpha', 'beta']) {
      await page.keyboard.type(tag);
      await page.keyboard.press('Enter');
    }
    // The focus list's own tag box; the exclude list below has remove buttons of its own.
    const removeButtons = field.locator('xpath=..').getByRole('button', { name: /^Remove / });
    await page.keyboard.press('Shift+Tab');
    await waitForFocus(page, () => holdsFocus(removeButtons.last()), 'Shift+Tab from the tag field reaches the last remove button');
    for (let left = await removeButtons.count(); left > 0; left -= 1) {
      await page.keyboard.press('Enter');
      await poll(() => removeButtons.count(), (count) => count === left - 1);
      const next = left > 1 ? removeButtons.last() : field;
      await waitForFocus(page, () => holdsFocus(next), `with ${left - 1} tags left the keyboard stays with the tags`);
    }
    await screenshot(page, `focus-after-tags-removed-${size}`);
  });

  test(`at ${viewport.width}×${viewport.height} the launch-at-login switch keeps the keyboard while its slow change is out`, async () => {
    const auth = await signInViaApi(DEMO.email, DEMO.password);
    const page = await harness.newPage({ session: auth, viewport });
    await page.addInitScript({ content: FAKE_SHELL });
    await page.goto(pageUrl('/app/me'));
    const toggle = page.getByRole('switch', { name: 'Launch at login' });
    await poll(() => toggle.isEnabled(), Boolean);
    assert.equal(await toggle.getAttribute('aria-checked'), 'true', 'launch at login starts on');
    await page.evaluate(() => {
      (window as unknown as { __holdAutostart: boolean }).__holdAutostart = true;
    });
    await toggle.focus();
    await page.keyboard.press('Space');
    const { held } = await poll(() => page.evaluate(() => (window as unknown as { __heldAutostart: () => number }).__heldAutostart()), (count) => count === 1);
    assert.ok(held, 'the change reached the shell');
    assert.equal(await toggle.getAttribute('aria-busy'), 'true');
    assert.ok(await holdsFocus(toggle), `the busy switch keeps the keyboard, not ${await focusedName(page)}`);
    await screenshot(page, `focus-launch-at-login-busy-${size}`);

    await page.evaluate(() => (window as unknown as { __releaseAutostart: () => void }).__releaseAutostart());
    await poll(() => toggle.getAttribute('aria-busy'), (busy) => busy === null);
    assert.equal(await toggle.getAttribute('aria-checked'), 'false', 'the change took effect');
    assert.ok(await holdsFocus(toggle), `the switch keeps the keyboard after its change, not ${await focusedName(page)}`);
  });
}
