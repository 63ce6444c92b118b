// No overlay traps: every dialog, sheet, drawer and alert keeps to the window at 1280×800 and
// 390×844 however long the texts in it. A case opens an overlay as the hostile seed's account and
// walks its panels: a long text in a panel scrolls inside it, nothing reaches out of it sideways or
// spills out of its buttons, and the button the step clicks, scrolled to as a click does, lies inside
// the window and the panel, is what the pointer hits there, and does what it should.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { Locator, Page } from 'playwright-core';
import { control, pageUrl, screenshot, signInViaApi, type AuthResult, type Harness } from './fixtures.ts';
import { waitForQuietPage } from './waits.ts';

/** 5,000 characters: words, then a word of 500 letters that has to break inside its box. */
export const LONG_TEXT = `${'A long text that keeps going, '.repeat(150)}${'W'.repeat(500)}`;
/** Part of the hostile seed's 10,000-character word. */
export const LONG_WORD = 'WWWWWWWWWWWWWWWWWWWW';

const VIEWPORTS = [
  { width: 1280, height: 800, layout: 'desktop' },
  { width: 390, height: 844, layout: 'phone' },
] as const;
type Layout = (typeof VIEWPORTS)[number]['layout'];

export interface Step {
  what: string;
  panel(page: Page): Locator;
  /** A long text in the panel, which its body scrolls to show whole. */
  long?(panel: Locator): Locator;
  /** The button to reach and click: the one a long text would push away. */
  button(panel: Locator): Locator;
  /** What the click did. */
  after(page: Page, panel: Locator): Promise<void>;
}

export interface OverlayCase {
  name: string;
  /** Where the page starts; read after `prepare`. */
  route: string | (() => string);
  only?: Layout;
  /** Before the page loads. */
  prepare?(page: Page, auth: AuthResult): Promise<void>;
  /** Opens the first panel, its long texts in it. */
  open(page: Page): Promise<void>;
  steps: Step[];
}

export const lastButton = (panel: Locator) => panel.getByRole('button').last();
export const closed = async (_page: Page, panel: Locator) => panel.waitFor({ state: 'detached' });
export const dialogWith = (page: Page, text: string | RegExp) => page.getByRole('dialog').filter({ hasText: text });

let account = { email: '', password: '' };
/** The hostile seed's account the running case is signed in as. */
export const hostileAccount = () => account;

export async function openFirstVisible(target: Locator): Promise<void> {
  for (const candidate of await target.all()) {
    if (await candidate.isVisible()) return candidate.click();
  }
  throw new Error(`nothing visible to click: ${String(target)}`);
}

/**
 * A desktop shell whose device answers and whose updater fails with `failure` as its error text.
 * A script of its own text, so that the test's compiler adds nothing that the page lacks.
 */
export const fakeShell = (failure: string) => `window.__QUORVEL_IPC__ = {
  invoke: (cmd) => cmd === 'get_desktop_device_info' ? Promise.resolve({ platform: 'linux', appVersion: '0.1.0' }) : Promise.reject(${JSON.stringify(failure)}),
  transformCallback: () => 0,
};`;

/**
 * The browser's font size at the largest its settings offer (72 px against the usual 16): the
 * page's sizes follow it, as they follow the user's setting, so even a short question or a sheet
 * of the page's own labels grows higher than the window.
 */
export async function largestFontSize(page: Page): Promise<void> {
  const session = await page.context().newCDPSession(page);
  await session.send('Page.setFontSizes', { fontSizes: { standard: 72 } });
}

/**
 * A short question of the page's own words outgrows the window only in a large font: on the desktop
 * the largest; a 390 px phone has no width left for a dialog in it, so there it keeps the usual size.
 */
export async function largestFontSizeOnDesktop(page: Page): Promise<void> {
  if ((page.viewportSize()?.width ?? 0) >= 768) await largestFontSize(page);
}

type Box = { top: number; bottom: number; left: number; right: number };

interface Reach {
  window: { width: number; height: number };
  panel: Box;
  button: Box;
  hit: boolean;
  sideways: string[];
  /** The panel's buttons whose labels spill out of them (a row squeezed lower than its label). */
  squeezed: string[];
}

/** Where the panel and its button lie once the button is scrolled to, and what the pointer hits there. */
async function measure(panel: Locator, button: Locator): Promise<Reach> {
  await button.scrollIntoViewIfNeeded();
  const panelHandle = await panel.elementHandle();
  // Runs in the page: no named inner functions, which the test's compiler would wrap in helpers.
  return button.evaluate((target, panelElement) => {
    const root = panelElement as Element;
    const [outer, rect] = [root.getBoundingClientRect(), target.getBoundingClientRect()];
    const hit = document.elementFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2);
    const sideways = Array.from(root.querySelectorAll('*'))
      .filter((element) => {
        const inner = element.getBoundingClientRect();
        return inner.width > 0 && (inner.left < outer.left - 1 || inner.right > outer.right + 1);
      })
      .map((element) => `<${element.tagName.toLowerCase()}> "${(element.textContent ?? '').slice(0, 30)}"`);
    const squeezed = Array.from(root.querySelectorAll('button'))
      .filter((element) => getComputedStyle(element).overflowY === 'visible' && element.scrollHeight > element.clientHeight + 1)
      .map((element) => `<button> "${(element.textContent ?? '').slice(0, 30)}"`);
    const [panel, button] = [outer, rect].map((r) => ({ top: Math.round(r.top), bottom: Math.round(r.bottom), left: Math.round(r.left), right: Math.round(r.right) }));
    return { window: { width: window.innerWidth, height: window.innerHeight }, panel, button, hit: hit !== null && target.contains(hit), sideways, squeezed };
  }, panelHandle);
}

/** Whether an element between the text and the panel scrolls up and down to show more of it. */
function scrollsInside(panel: Locator, text: Locator): Promise<boolean> {
  return panel.elementHandle().then((panelHandle) =>
    text.evaluate((element, panelElement) => {
      for (let node: Element | null = element; node; node = node.parentElement) {
        const { overflowY } = getComputedStyle(node);
        if ((overflowY === 'auto' || overflowY === 'scroll') && node.scrollHeight > node.clientHeight + 1) return true;
        if (node === panelElement) break;
      }
      return false;
    }, panelHandle),
  );
}

const inside = (inner: Box, outer: Box) =>
  inner.top >= outer.top - 1 && inner.bottom <= outer.bottom + 1 && inner.left >= outer.left - 1 && inner.right <= outer.right + 1;

async function checkStep(page: Page, step: Step, shot: string): Promise<void> {
  const panel = step.panel(page);
  await panel.waitFor();
  if (step.long) assert.ok(await scrollsInside(panel, step.long(panel)), `${step.what}: the long text scrolls inside the panel`);
  const button = step.button(panel);
  const reach = await measure(panel, button);
  // What the window shows: a full-page picture would stretch the window to the page's height.
  await screenshot(page, shot, { window: true });
  const { window: screen, panel: box, button: spot } = reach;
  const windowBox = { top: 0, bottom: screen.height, left: 0, right: screen.width };
  assert.ok(inside(box, windowBox), `${step.what}: the panel keeps to the window: ${JSON.stringify(reach)}`);
  assert.ok(inside(spot, windowBox) && inside(spot, box), `${step.what}: the button it clicks lies inside the window and the panel: ${JSON.stringify(reach)}`);
  assert.ok(reach.hit, `${step.what}: the pointer hits the button it clicks: ${JSON.stringify(reach)}`);
  assert.deepEqual(reach.sideways, [], `${step.what}: nothing reaches out of the panel sideways`);
  assert.deepEqual(reach.squeezed, [], `${step.what}: every button is as high as its label`);
  await button.click();
  await step.after(page, panel);
}

/** A test for each case at each size, signed in as a fresh hostile account. */
export function overlayTests(harness: Harness, cases: OverlayCase[]): void {
  for (const viewport of VIEWPORTS) {
    for (const overlay of cases.filter((c) => !c.only || c.only === viewport.layout)) {
      test(`at ${viewport.width}×${viewport.height}: ${overlay.name}`, async () => {
        account = (await control<{ data: { email: string; password: string } }>('seed', { name: 'hostile' })).data;
        const auth = await signInViaApi(account.email, account.password);
        const page = await harness.newPage({ viewport, session: auth });
        await overlay.prepare?.(page, auth);
        const route = typeof overlay.route === 'string' ? overlay.route : overlay.route();
        await page.goto(pageUrl(route));
        await waitForQuietPage(page, route);
        await overlay.open(page);
        for (const step of overlay.steps) await checkStep(page, step, `overlays-${viewport.width}-${step.what}`);
        assert.deepEqual(harness.pageErrors(page).map(String), []);
      });
    }
  }
}
