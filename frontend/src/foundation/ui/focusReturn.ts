// Where the keyboard goes when an overlay that held it closes: back to the control that opened
// it, at once or once that control is enabled again, else somewhere sensible, never the body.
import { isFocusable, type CheckOptions } from 'tabbable';
import { focusedElement } from './focusedElement';

/** How long a closed overlay waits for its opener to be enabled again (a button busy while it was open). */
export const RETURN_FOCUS_WAIT_MS = 1000;

export const FOCUS_OPTIONS: CheckOptions = { displayCheck: 'full-native' };

// A control whose overlay closed while it was disabled; an overlay opened meanwhile returns there.
let pendingReturn: HTMLElement | null = null;

/** The control an overlay opening now returns the focus to when it closes. */
export function takeOpener(): HTMLElement | null {
  const opener = pendingReturn?.isConnected ? pendingReturn : focusedElement();
  pendingReturn = null;
  return opener;
}

const canTakeFocus = (node: HTMLElement) => node.isConnected && isFocusable(node, FOCUS_OPTIONS);

/** Where the focus goes when nothing better is left: the overlay that holds the keyboard, else the page's main region. */
export function focusSomewhereSensible(holderPanel: () => HTMLElement | null): void {
  const target = holderPanel() ?? document.querySelector<HTMLElement>('main[tabindex]');
  target?.focus({ preventScroll: true });
}

/**
 * Watches the opener for a while after its overlay closed: it may be busy (a share button waits
 * for its preview) and take the focus once enabled, or go away with its page (a creation that
 * opens the new monitor), and the focus must not stay on nothing.
 */
function watchOpener(opener: HTMLElement, waiting: boolean, lost: () => boolean, fallback: () => void) {
  let done = false;
  const finish = () => {
    done = true;
    observer.disconnect();
    clearTimeout(timer);
    if (pendingReturn === opener) pendingReturn = null;
  };
  const observer = new MutationObserver(() => {
    if (done) return;
    if (!opener.isConnected) {
      finish();
      if (lost()) fallback();
    } else if (waiting && canTakeFocus(opener)) {
      waiting = false;
      if (pendingReturn === opener) pendingReturn = null;
      if (lost()) opener.focus();
    }
  });
  observer.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['disabled', 'inert', 'hidden'] });
  const timer = setTimeout(() => {
    const stillWaiting = waiting;
    finish();
    if (stillWaiting && lost()) fallback();
  }, RETURN_FOCUS_WAIT_MS);
}

/** Gives the focus back to `opener` once its overlay has closed and the one below, if any, has resumed. */
export function giveFocusBack(opener: HTMLElement | null, holderPanel: () => HTMLElement | null): void {
  // The overlay below, if any, has just taken the focus into its panel; that is no choice of the user's.
  const landing = document.activeElement;
  const lost = () => {
    const now = document.activeElement;
    return !now || now === document.body || now === landing || !now.isConnected;
  };
  const fallback = () => focusSomewhereSensible(holderPanel);
  if (!opener?.isConnected) {
    if (lost()) fallback();
    return;
  }
  const ready = canTakeFocus(opener);
  if (ready) opener.focus();
  else pendingReturn = opener;
  watchOpener(opener, !ready, lost, fallback);
}
