// A new page takes the keyboard when the control that held it went with the old page: a row that
// opened its notification, a sign-in that opened the workspace, a link of the page left. The new
// page's main region then holds the focus, so the next Tab starts in the page, not at the top of
// the window. Before the user's first press nothing was lost: the document's own start is kept.
// A page that places the focus itself (an input, a headline) keeps it.
import { useLayoutEffect } from 'react';
import { useLocation } from 'react-router';
import { focusedElement } from '../ui/focusedElement';

let acted = false;
if (typeof window !== 'undefined') {
  const mark = () => {
    acted = true;
  };
  window.addEventListener('pointerdown', mark, { capture: true, once: true });
  window.addEventListener('keydown', mark, { capture: true, once: true });
}

/** Puts the focus on the page's main region (tabindex -1) when the keyboard is on nothing. */
function takePageFocus(): void {
  const region = document.querySelector<HTMLElement>('main[tabindex]');
  if (!acted || !region || focusedElement()) return;
  region.focus({ preventScroll: true });
}

/** Applies the rule on every change of page; mounted once, after the route table. */
export function PageFocus() {
  const { pathname } = useLocation();
  useLayoutEffect(takePageFocus, [pathname]);
  return null;
}

/** The same for a frame drawn after its address changed (the workspace, once its guard answered). */
export function usePageFocusOnMount(): void {
  useLayoutEffect(takePageFocus, []);
}
