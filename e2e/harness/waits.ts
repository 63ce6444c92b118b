// How long the end-to-end tests wait, and the waits for what a page does in its own time: a value
// the page shows once its answers are in, a page that has stopped loading and moving.
import assert from 'node:assert/strict';
import { isDeepStrictEqual } from 'node:util';
import type { Page } from 'playwright-core';
import { CREATE_POLL_MS } from '../../frontend/src/monitoring/create/createModel.ts';

function budgetFromEnv(name: string, fallback: number): number {
  const value = Number(process.env[name]);
  return Number.isFinite(value) && value > 0 ? value : fallback;
}

/**
 * The longest a step waits for what the page does at once on an idle machine: a click to land, the
 * address to change, an element to show, an answer to be taken in. With a load average several
 * times the number of cores every round trip to the browser stretches (a click on a navigation
 * link, under half a second idle, took over 3 s at a load of 48 on 8 cores), so the budget is
 * generous: a page that never gets there fails all the same, only later. Every page's default
 * (`newPage`) and the tests' own waits use it; QUORVEL_E2E_WAIT_MS sets another.
 */
export const WAIT_MS = budgetFromEnv('QUORVEL_E2E_WAIT_MS', 15_000);

/**
 * How long a monitor's creation may take to end in the page: the page asks for its status every
 * CREATE_POLL_MS, and a test's pipeline (steps of a few hundred ms) is done before the second ask.
 */
export const CREATION_WAIT_MS = 2 * CREATE_POLL_MS + WAIT_MS;

/** How often a poll looks again. */
const POLL_MS = 100;

/** Reads until `done` holds for the value read or `timeoutMs` has passed; answers whether it held, and the last value. */
export async function poll<T>(read: () => Promise<T>, done: (value: T) => boolean, timeoutMs = WAIT_MS): Promise<{ held: boolean; value: T }> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await read();
    if (done(value)) return { held: true, value };
    if (Date.now() >= deadline) return { held: false, value };
    await new Promise((resolve) => setTimeout(resolve, POLL_MS));
  }
}

/** Waits until `read` answers a value deep-equal to `expected`; fails as assert.deepEqual does, with the last value read. */
export async function eventuallyEqual<T>(read: () => Promise<T>, expected: T, message?: string, timeoutMs = WAIT_MS): Promise<void> {
  const { value } = await poll(read, (current) => isDeepStrictEqual(current, expected), timeoutMs);
  assert.deepEqual(value, expected, message);
}

/**
 * What keeps the page from standing still, or "" once it does: the window blank, something shown
 * busy (on the top modal layer, when one is open) or saying "Loading…", or a finite animation (a drawer sliding in) still running; a spinner's
 * endless one does not count. (Runs in the page: no named inner functions, which the test's
 * compiler would wrap in helpers.)
 */
export function unsettledState(): string {
  const root = document.getElementById('root');
  if (!root || root.childElementCount === 0) return 'the window is blank';
  // The modal layer drawn on top (the highest level, then the latest): a control busy beneath an
  // overlay it opened (a share button under its preview) is out of the user's reach until the
  // overlay closes, so what is on top decides whether the page stands still.
  let top: Element | null = null;
  let topLevel = Number.NEGATIVE_INFINITY;
  for (const layer of document.querySelectorAll('[aria-modal="true"]')) {
    let level = 0;
    for (let node: Element | null = layer; node && node !== document.body; node = node.parentElement) {
      const z = Number.parseInt(getComputedStyle(node).zIndex, 10);
      if (Number.isFinite(z)) {
        level = z;
        break;
      }
    }
    if (level >= topLevel) {
      top = layer;
      topLevel = level;
    }
  }
  for (const el of document.querySelectorAll('[aria-busy="true"]')) {
    const box = el.getBoundingClientRect();
    if (box.width === 0 || box.height === 0 || (top && !top.contains(el))) continue;
    return `busy: ${el.outerHTML.slice(0, 120)}`;
  }
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if ((node.textContent ?? '').trim() !== 'Loading…') continue;
    const box = node.parentElement?.getBoundingClientRect();
    if (box && box.width > 0 && box.height > 0) return 'Loading…';
  }
  for (const animation of document.getAnimations()) {
    const end = animation.effect?.getComputedTiming().endTime;
    if (animation.playState === 'running' && typeof end === 'number' && Number.isFinite(end)) {
      const target = (animation.effect as KeyframeEffect | null)?.target;
      return `animating: ${target ? target.outerHTML.slice(0, 120) : 'the document'}`;
    }
  }
  return '';
}

/** Waits until the page stands still (`unsettledState`); answers "" then, else what it was still doing after `timeoutMs`. */
export async function settledOrWhy(page: Page, timeoutMs = WAIT_MS): Promise<string> {
  try {
    await page.waitForFunction(`!(${unsettledState.toString()})()`, null, { timeout: timeoutMs, polling: POLL_MS });
    return '';
  } catch {
    return page.evaluate(unsettledState).catch((error: Error) => error.message);
  }
}

/**
 * Before a page is inspected: its requests have gone quiet (a page that keeps asking is inspected
 * anyway once the budget is spent) and it stands still; throws with what it was still doing.
 */
export async function waitForQuietPage(page: Page, what: string): Promise<void> {
  await page.waitForLoadState('networkidle', { timeout: WAIT_MS }).catch(() => undefined);
  const state = await settledOrWhy(page);
  if (state) throw new Error(`${what}: the page did not settle within ${WAIT_MS / 1000} s: ${state}`);
}
