import { expect } from 'vitest';

/**
 * A control whose action runs: still enabled, so it keeps the keyboard's focus, but marked
 * unavailable and busy for assistive technology.
 */
export function expectBusy(control: HTMLElement): void {
  expect(control).toBeEnabled();
  expect(control).toHaveAttribute('aria-disabled', 'true');
  expect(control).toHaveAttribute('aria-busy', 'true');
}
