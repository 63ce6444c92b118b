// The keyboard in the share menu, whose moves the phone's monitor switcher takes too: Up and Down
// move to the next choice that can be taken, round at the ends, Home and End to the first and the
// last; disabled choices are passed over. While a pick loads the choice pressed keeps the focus,
// busy, and the others are disabled.
import { useLayoutEffect, type KeyboardEvent, type RefObject } from 'react';

const MENU_KEYS = ['ArrowDown', 'ArrowUp', 'Home', 'End'] as const;
export type MenuKey = (typeof MENU_KEYS)[number];

export const isMenuKey = (key: string): key is MenuKey => (MENU_KEYS as readonly string[]).includes(key);

/**
 * The choice `key` moves the focus to, from the choice at `current` (-1 when none has it, the menu
 * itself does), or null when no choice can be taken.
 */
export function menuKeyTarget(enabled: readonly boolean[], current: number, key: MenuKey): number | null {
  const count = enabled.length;
  const first = enabled.indexOf(true);
  if (first < 0) return null;
  const last = enabled.lastIndexOf(true);
  if (key === 'Home') return first;
  if (key === 'End') return last;
  if (current < 0) return key === 'ArrowDown' ? first : last;
  const step = key === 'ArrowDown' ? 1 : -1;
  for (let offset = 1; offset <= count; offset += 1) {
    const index = (((current + step * offset) % count) + count) % count;
    if (enabled[index]) return index;
  }
  return null;
}

const choicesOf = (menu: HTMLElement) => [...menu.querySelectorAll<HTMLButtonElement>('button')];

/** The first choice that can be taken, where the focus starts. */
export const firstEnabled = (menu: HTMLElement | null) => menu?.querySelector<HTMLElement>('button:not(:disabled)') ?? null;

const isDisabled = (node: Element | null) => node instanceof HTMLButtonElement && node.disabled;

/**
 * The menu's key handler for its panel (which holds its choices as buttons). While `busy` the
 * choice pressed keeps the focus; a pick started where the focus was on another choice, now
 * disabled, would drop it to the page's body, so the panel itself takes it then, and the arrow
 * keys, Home and End lead on to the choices from there.
 */
export function useMenuKeys(menuRef: RefObject<HTMLElement | null>, busy: boolean): (event: KeyboardEvent) => void {
  useLayoutEffect(() => {
    const menu = menuRef.current;
    const active = document.activeElement;
    if (!busy || !menu || active === menu) return;
    if (active === document.body || (menu.contains(active) && isDisabled(active))) menu.focus({ preventScroll: true });
  }, [menuRef, busy]);

  return (event) => {
    const menu = menuRef.current;
    if (!menu || !isMenuKey(event.key) || event.altKey || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    const choices = choicesOf(menu);
    const current = choices.findIndex((choice) => choice === document.activeElement);
    const target = menuKeyTarget(choices.map((choice) => !choice.disabled), current, event.key);
    if (target !== null) choices[target].focus();
  };
}
