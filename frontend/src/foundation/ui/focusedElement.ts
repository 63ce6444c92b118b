// Where the keyboard is. A control that is disabled or removed while it holds the focus drops it
// to the document's body, which then holds it for nobody.

/** The element that holds the keyboard's focus, or null when none does (the focus is on the body). */
export function focusedElement(): HTMLElement | null {
  const active = document.activeElement;
  return active instanceof HTMLElement && active !== document.body ? active : null;
}
