// Where the keyboard's focus is, for the walks that drive the page from the keyboard.
import assert from 'node:assert/strict';
import type { Locator, Page } from 'playwright-core';
import { poll } from './waits.ts';

/** Whether the element holds the focus itself. */
export const holdsFocus = (locator: Locator) => locator.evaluate((node) => node === document.activeElement);

/** Whether the focus is on the element or inside it. */
export const focusWithin = (locator: Locator) => locator.evaluate((node) => node.contains(document.activeElement));

/** What holds the focus, for messages: "<body>", or the element's tag and name. */
export const focusedName = (page: Page) =>
  page.evaluate(() => {
    const node = document.activeElement;
    if (!node || node === document.body) return '<body>';
    return `${node.tagName.toLowerCase()} ${node.getAttribute('aria-label') ?? node.textContent?.trim().slice(0, 60) ?? ''}`;
  });

/** Waits until `check` holds; fails with `what` and where the focus is instead. */
export async function waitForFocus(page: Page, check: () => Promise<boolean>, what: string): Promise<void> {
  if ((await poll(check, Boolean)).held) return;
  assert.fail(`${what}; the focus is on ${await focusedName(page)}`);
}
