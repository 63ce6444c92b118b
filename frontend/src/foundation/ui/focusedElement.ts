// Where the keyboard is. A control that is disabled or removed while it holds the focus drops it
// to the document's body, which then holds it for nobody.

/** The element that holds the keyboard's focus, or null when none does (the focus is on the body). */
export function focusedElement(): HTMLElement | null {
  const active = document.activeElement;
  return active instanceof HTMLElement && active !== document.body ? active : null;
}

/**
 * Whether the keyboard is still where an action left it: on `origin`, the control that started
 * the action (or inside it), or on nothing, that control having been disabled or removed since.
 * A page's main region counts as nothing: it holds the keyboard only as the place a new page
 * starts from (or where a click on no control put it), not a control of its own.
 */
export function keyboardStayed(origin: Element | null): boolean {
  const active = focusedElement();
  return active === null || active.tagName === 'MAIN' || (origin?.contains(active) ?? false);
}

/**
 * Once an action has answered, moves the focus on to `target`, where the work continues, unless
 * the keyboard went elsewhere since the action started on `origin`. Answers whether it moved.
 */
export function handFocusOn(origin: Element | null, target: HTMLElement | null | undefined, options?: FocusOptions): boolean {
  if (!target?.isConnected || !keyboardStayed(origin)) return false;
  target.focus(options);
  return document.activeElement === target;
}
