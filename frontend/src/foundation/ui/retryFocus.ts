// Where the keyboard goes after "Retry". The button goes with the failure it offered to mend, and
// the focus would fall to the page body with it: the view that takes its place holds it instead
// (its loading state, then what loaded; tabindex -1), or, when that view went too (a failed view
// mounted afresh), the region around it: the drawer's panel, the page's main region. The same
// holds when the button goes while only holding the keyboard, the view loading again by itself.
import { useLayoutEffect, useRef, type FocusEvent, type MouseEvent, type RefObject } from 'react';
import { handFocusOn } from './focusedElement';

export interface RetryFocus<T extends HTMLElement> {
  /** The view that stands where the Retry was; give it tabIndex -1. */
  view: RefObject<T | null>;
  /** The Retry button's click handler, running `retry`. */
  press: (retry: () => void) => (event: MouseEvent<HTMLElement>) => void;
  /** The Retry button's focus and blur handlers. */
  watch: { onFocus: (event: FocusEvent<HTMLElement>) => void; onBlur: (event: FocusEvent<HTMLElement>) => void };
}

interface Pressed {
  button: HTMLElement;
  /** The nearest region around the view that can hold the focus. */
  region: HTMLElement | null;
}

function regionAround(view: HTMLElement | null): HTMLElement | null {
  return view?.parentElement?.closest<HTMLElement>('[tabindex="-1"]') ?? document.querySelector<HTMLElement>('main[tabindex]');
}

export function useRetryFocus<T extends HTMLElement>(): RetryFocus<T> {
  const view = useRef<T>(null);
  const pressed = useRef<Pressed | null>(null);

  // After each drawing: once the pressed button has gone, the view takes the keyboard, if the
  // keyboard went nowhere else meanwhile.
  useLayoutEffect(() => {
    const last = pressed.current;
    if (!last || last.button.isConnected) return;
    pressed.current = null;
    handFocusOn(last.button, view.current, { preventScroll: true });
  });

  useLayoutEffect(
    () => () => {
      const last = pressed.current;
      pressed.current = null;
      if (last) handFocusOn(last.button, last.region, { preventScroll: true });
    },
    [],
  );

  const hold = (button: HTMLElement) => {
    pressed.current = { button, region: regionAround(view.current) };
  };
  const press = (retry: () => void) => (event: MouseEvent<HTMLElement>) => {
    hold(event.currentTarget);
    retry();
  };
  const watch = {
    onFocus: (event: FocusEvent<HTMLElement>) => hold(event.currentTarget),
    // Taken to another control, the keyboard is the user's again.
    onBlur: (event: FocusEvent<HTMLElement>) => {
      if (event.relatedTarget && pressed.current?.button === event.currentTarget) pressed.current = null;
    },
  };
  return { view, press, watch };
}
