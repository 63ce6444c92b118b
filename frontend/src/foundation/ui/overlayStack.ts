// The open overlays of the page and the one rule for who holds the keyboard. The layer on top is
// the one drawn on top: the highest overlay level (`overlayLayers`), then the latest opened. It
// alone takes Escape, so one press closes one layer (the reader over a development drawer, a
// confirmation over a drawer, an open list inside a dialog); it alone keeps Tab inside its panel,
// the traps of the layers beneath it being paused; and while any layer is open the page's own
// shortcuts do nothing, so a key acts inside the top layer or not at all. The palette is the one
// layer through which a command reaches the page, and only while nothing else lies over the page.
import { createFocusTrap, type FocusTrap } from 'focus-trap';
import { focusedElement } from './focusedElement';
import { FOCUS_OPTIONS, focusSomewhereSensible, giveFocusBack, takeOpener } from './focusReturn';

/**
 * "modal": a panel that holds the focus (dialogs, drawers, the reader, sheets, the client update);
 * "palette": the command palette, modal too; "popup": an open list that leaves the focus on its
 * trigger. The live alerts and the toasts are no layers: they block nothing.
 */
export type LayerKind = 'modal' | 'palette' | 'popup';

export interface Layer {
  /** What Escape does while this layer is on top; null: the key stops here and does nothing. */
  escape: { readonly current: (() => void) | null };
  /** The panel of an overlay that holds the focus. */
  panel: HTMLElement | null;
  /** "modal" with a panel, "popup" without, unless given. */
  kind?: LayerKind;
}

interface Entry {
  escape: Layer['escape'];
  panel: HTMLElement | null;
  kind: LayerKind;
  /** When it opened, counted from the page's start. */
  opened: number;
  trap: FocusTrap | null;
  /** The control that had the focus when it opened. */
  opener: HTMLElement | null;
}

const entries: Entry[] = [];
let openings = 0;
// The layer whose trap is live.
let holder: Entry | null = null;
// Regions that stay within the keyboard's reach over a layer they draw above (the live alerts).
const reachable = new Set<HTMLElement>();
// Told whenever a layer opens or closes.
const listeners = new Set<() => void>();

function changed() {
  for (const listener of Array.from(listeners)) listener();
}

/** Calls `listener` whenever a layer opens or closes; answers the function that stops it. */
export function subscribeLayers(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** The stacking level `node` draws at: the first z-index set on it or an ancestor. */
function levelOf(node: HTMLElement | null): number {
  for (; node && node !== document.body; node = node.parentElement) {
    const level = Number.parseInt(getComputedStyle(node).zIndex, 10);
    if (Number.isFinite(level)) return level;
  }
  return 0;
}

/** A popup without a panel hangs from a control of the top panel, so it is above every panel. */
const levelOfEntry = (entry: Entry) => (entry.panel ? levelOf(entry.panel) : Number.POSITIVE_INFINITY);

/** The topmost of `candidates` (in opening order): the highest level, then the latest. */
function topOf(candidates: readonly Entry[]): Entry | null {
  let top: Entry | null = null;
  let topLevel = Number.NEGATIVE_INFINITY;
  for (const entry of candidates) {
    const level = levelOfEntry(entry);
    if (level >= topLevel) {
      top = entry;
      topLevel = level;
    }
  }
  return top;
}

const holderPanel = () => holder?.panel ?? null;

/** Makes the trap of the topmost panel the live one, pausing every other; answers that layer. */
function settleKeyboard(): Entry | null {
  const top = topOf(entries.filter((entry) => entry.trap && entry.panel?.isConnected));
  for (const entry of entries) {
    if (entry !== top && entry.trap?.active && !entry.trap.paused) entry.trap.pause();
  }
  holder = top;
  const trap = top?.trap;
  if (!top?.panel || !trap) return top;
  const level = levelOfEntry(top);
  const regions = Array.from(reachable).filter((region) => region.isConnected && levelOf(region) > level);
  trap.updateContainerElements([top.panel, ...regions]);
  // A trap that resumes puts the focus on its first element (the resumed layer's own choice).
  if (!trap.active) trap.activate();
  else if (trap.paused) trap.unpause();
  return top;
}

function onWindowKeyDown(event: KeyboardEvent) {
  // A key that an input method or a control inside the overlay already used is not ours.
  if (event.key !== 'Escape' || event.isComposing || event.defaultPrevented) return;
  const top = topOf(entries);
  if (!top) return;
  event.preventDefault();
  top.escape.current?.();
}

function add(layer: Layer, trap: FocusTrap | null, opener: HTMLElement | null): Entry {
  if (entries.length === 0) window.addEventListener('keydown', onWindowKeyDown);
  openings += 1;
  const entry: Entry = {
    escape: layer.escape,
    panel: layer.panel,
    kind: layer.kind ?? (layer.panel ? 'modal' : 'popup'),
    opened: openings,
    trap,
    opener,
  };
  entries.push(entry);
  changed();
  return entry;
}

/** Takes the entry out of the stack; answers whether it held the keyboard. */
function remove(entry: Entry): boolean {
  const index = entries.indexOf(entry);
  if (index < 0) return false;
  const held = entry === holder;
  entry.trap?.deactivate();
  entries.splice(index, 1);
  if (entries.length === 0) window.removeEventListener('keydown', onWindowKeyDown);
  changed();
  return held;
}

/** Closes a layer for good: the keyboard goes back to its opener when the layer beneath (if any) holds that opener. */
function close(entry: Entry) {
  const held = remove(entry);
  const next = settleKeyboard();
  if (!held) return;
  // A layer beneath that does not hold the opener has just put the focus in its own panel.
  if (next && !(entry.opener && next.panel?.contains(entry.opener))) return;
  giveFocusBack(entry.opener, holderPanel);
}

/** Puts a layer on the stack; the returned function takes it out again, wherever it then stands. */
export function pushLayer(layer: Layer): () => void {
  const entry = add(layer, null, null);
  return () => close(entry);
}

/**
 * Whether a key, or a command chosen in the palette, that acts on the page beneath the overlays
 * (a "g" jump, a chord, stepping to another monitor) may act now. From the keys: only while no
 * layer is open, since the user is looking at the overlay, which shows what the page showed when
 * it opened. From the palette: only while the palette alone is open.
 */
export function pageHoldsKeyboard(origin: 'keys' | 'palette' = 'keys'): boolean {
  return entries.every((entry) => origin === 'palette' && entry.kind === 'palette');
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
  return entries.some((entry) => entry.opened > mark);
}

/**
 * Keeps `region` within the keyboard's reach while a layer it draws above holds the keyboard: Tab
 * goes on from that layer's panel into the region and back. The live alerts draw above the
 * drawers, and their View works over the reader.
 */
export function stayWithinReach(region: HTMLElement): () => void {
  reachable.add(region);
  settleKeyboard();
  return () => {
    reachable.delete(region);
    settleKeyboard();
  };
}

/**
 * For a page the user is taken away from (an opened notification): closes every layer that
 * Escape would close (the reader, the page's drawers and questions, the palette, open lists), and
 * none gives the focus back to its opener, so the page that opens takes the keyboard. A layer that
 * Escape leaves open (a forced update, work under way) stays and keeps the keyboard.
 */
export function leaveLayers(): void {
  const leaving = entries.filter((entry) => entry.escape.current !== null);
  if (leaving.length === 0) return;
  const closers = [...leaving].reverse().map((entry) => entry.escape.current);
  const focusWasInside = leaving.some((entry) => entry.panel?.contains(document.activeElement));
  for (const entry of leaving) remove(entry);
  const next = settleKeyboard();
  if (!next && (focusWasInside || focusedElement() === null)) focusSomewhereSensible(holderPanel);
  for (const closeLayer of closers) closeLayer?.();
}

export interface FocusLayerSetup {
  /** Read at every Escape while the layer is on top. */
  escape: { readonly current: (() => void) | null };
  /** The element to focus on opening; the panel itself when it gives none. */
  initialFocus: () => HTMLElement | null | undefined;
  kind?: 'modal' | 'palette';
}

/**
 * Opens a layer that holds the focus in `panel` (which should be focusable, tabindex -1): while
 * it is on top the focus moves inside and Tab and Shift+Tab cycle within it; the returned function
 * closes the layer and gives the focus back to the opener, or to a sensible place when the opener
 * is gone, never to the page body.
 */
export function openFocusLayer(panel: HTMLElement, setup: FocusLayerSetup): () => void {
  const opener = takeOpener();
  const trap = createFocusTrap(panel, {
    initialFocus: () => {
      const chosen = setup.initialFocus();
      return chosen && panel.contains(chosen) ? chosen : panel;
    },
    fallbackFocus: panel,
    // Escape goes through the stack; clicks outside reach the backdrop and the popups.
    escapeDeactivates: false,
    allowOutsideClick: true,
    returnFocusOnDeactivate: false,
    delayInitialFocus: false,
    tabbableOptions: FOCUS_OPTIONS,
    // Each trap has a stack of its own: the live trap is this stack's choice, not the last made.
    trapStack: [],
  });
  const entry = add({ escape: setup.escape, panel, kind: setup.kind ?? 'modal' }, trap, opener);
  settleKeyboard();
  return () => close(entry);
}
