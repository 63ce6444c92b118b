// The open overlays of the page, in the order they opened. Escape belongs to the topmost one
// alone, so one press closes one layer: the reader over a development drawer, a confirmation over
// a drawer, an open list inside a dialog. Topmost is what the user sees on top: the highest
// overlay level (a share preview draws above a palette opened after it), then the latest. An
// overlay that holds the focus keeps Tab inside its panel while it is on top and, when it closes,
// hands the focus back to the control that opened it.
import { createFocusTrap } from 'focus-trap';
import { isFocusable, type CheckOptions } from 'tabbable';
import { focusedElement } from './focusedElement';

interface Layer {
  /** What Escape does while this layer is on top; null: the key stops here and does nothing. */
  escape: { readonly current: (() => void) | null };
  /** The panel of an overlay that holds the focus. */
  panel: HTMLElement | null;
}

const layers: Layer[] = [];
// When each open layer opened, counted from the page's start.
const openedAt = new WeakMap<Layer, number>();
let openings = 0;

/** The stacking level an overlay's panel draws at; a popup without a panel is above every panel. */
function levelOf(layer: Layer): number {
  let node: HTMLElement | null = layer.panel;
  if (!node) return Number.POSITIVE_INFINITY;
  for (; node && node !== document.body; node = node.parentElement) {
    const level = Number.parseInt(getComputedStyle(node).zIndex, 10);
    if (Number.isFinite(level)) return level;
  }
  return 0;
}

/** The topmost of the open layers (of those with a panel, when `withPanel`). */
function topLayer(withPanel = false): Layer | null {
  let top: Layer | null = null;
  let topLevel = Number.NEGATIVE_INFINITY;
  for (const layer of layers) {
    if (withPanel && !layer.panel?.isConnected) continue;
    const level = levelOf(layer);
    if (level >= topLevel) {
      top = layer;
      topLevel = level;
    }
  }
  return top;
}

/** How long a closed overlay waits for its opener to be enabled again (a button busy while it was open). */
export const RETURN_FOCUS_WAIT_MS = 1000;

const FOCUS_OPTIONS: CheckOptions = { displayCheck: 'full-native' };

// A control whose overlay closed while it was disabled; an overlay opened meanwhile returns there.
let pendingReturn: HTMLElement | null = null;

function onWindowKeyDown(event: KeyboardEvent) {
  // A key that an input method or a control inside the overlay already used is not ours.
  if (event.key !== 'Escape' || event.isComposing || event.defaultPrevented) return;
  const top = topLayer();
  if (!top) return;
  event.preventDefault();
  top.escape.current?.();
}

/** Puts a layer on top; the returned function takes it out again, wherever it then stands. */
export function pushLayer(layer: Layer): () => void {
  if (layers.length === 0) window.addEventListener('keydown', onWindowKeyDown);
  layers.push(layer);
  openings += 1;
  openedAt.set(layer, openings);
  return () => {
    const index = layers.indexOf(layer);
    if (index < 0) return;
    layers.splice(index, 1);
    if (layers.length === 0) window.removeEventListener('keydown', onWindowKeyDown);
  };
}

/**
 * Whether any overlay is open. Keys that act on the page beneath the overlays (stepping to another
 * monitor) do nothing meanwhile: the user is looking at the overlay, which shows what the page
 * showed when it opened.
 */
export function overlayOpen(): boolean {
  return layers.length > 0;
}

/** A mark of the stack as it stands now, for `openedSince`. */
export function stackMark(): number {
  return openings;
}

/**
 * Whether an overlay opened after `mark` is still open: the user has turned to something else
 * since, and a slow action begun at the mark opens nothing over it.
 */
export function openedSince(mark: number): boolean {
  return layers.some((layer) => (openedAt.get(layer) ?? 0) > mark);
}

function topPanel(): HTMLElement | null {
  return topLayer(true)?.panel ?? null;
}

const canTakeFocus = (node: HTMLElement) => node.isConnected && isFocusable(node, FOCUS_OPTIONS);

/** Where the focus goes when its overlay's opener is gone: the overlay below, else the page's main region. */
function focusSomewhereSensible() {
  const target = topPanel() ?? document.querySelector<HTMLElement>('main[tabindex]');
  target?.focus({ preventScroll: true });
}

/**
 * Watches the opener for a while after its overlay closed: it may be busy (a share button waits
 * for its preview) and take the focus once enabled, or go away with its page (a creation that
 * opens the new monitor), and the focus must not stay on nothing.
 */
function watchOpener(opener: HTMLElement, waiting: boolean, lost: () => boolean) {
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
      if (lost()) focusSomewhereSensible();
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
    if (stillWaiting && lost()) focusSomewhereSensible();
  }, RETURN_FOCUS_WAIT_MS);
}

function giveFocusBack(opener: HTMLElement | null) {
  // The overlay below, if any, has just taken the focus into its panel; that is no choice of the user's.
  const landing = document.activeElement;
  const lost = () => {
    const now = document.activeElement;
    return !now || now === document.body || now === landing || !now.isConnected;
  };
  if (!opener?.isConnected) {
    if (lost()) focusSomewhereSensible();
    return;
  }
  const ready = canTakeFocus(opener);
  if (ready) opener.focus();
  else pendingReturn = opener;
  watchOpener(opener, !ready, lost);
}

export interface FocusLayerSetup {
  /** Read at every Escape while the layer is on top. */
  escape: { readonly current: (() => void) | null };
  /** The element to focus on opening; the panel itself when it gives none. */
  initialFocus: () => HTMLElement | null | undefined;
}

/**
 * Opens a layer that holds the focus in `panel` (which should be focusable, tabindex -1): focus
 * moves inside, Tab and Shift+Tab cycle within it while it is on top, and the returned function
 * closes the layer and gives the focus back to the opener, or to a sensible place when the
 * opener is gone, never to the page body.
 */
export function openFocusLayer(panel: HTMLElement, setup: FocusLayerSetup): () => void {
  const opener = pendingReturn?.isConnected ? pendingReturn : focusedElement();
  pendingReturn = null;
  const removeLayer = pushLayer({ escape: setup.escape, panel });
  const trap = createFocusTrap(panel, {
    initialFocus: () => {
      const chosen = setup.initialFocus();
      return chosen && panel.contains(chosen) ? chosen : panel;
    },
    fallbackFocus: panel,
    // Escape goes through the layers above; clicks outside reach the backdrop and the popups.
    escapeDeactivates: false,
    allowOutsideClick: true,
    returnFocusOnDeactivate: false,
    delayInitialFocus: false,
    tabbableOptions: FOCUS_OPTIONS,
  });
  trap.activate();
  return () => {
    // The trap below, if any, resumes and takes the focus into its own panel first.
    trap.deactivate();
    removeLayer();
    giveFocusBack(opener);
  };
}
