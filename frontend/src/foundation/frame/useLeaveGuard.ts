// Holds a navigation away from a page with unsaved work until the user answers the page's own
// confirmation: staying keeps the work, leaving lets the navigation go on. Every way out is held:
// links, the rail and the tab bar, commands, and the window's Back and Forward. A change of the
// address that keeps the path (a tab kept in the query) goes through.
//
// The router's navigator is wrapped while a guard is mounted. Back and Forward have already
// moved the address when they are heard, so a held one is undone at once and done again only
// once the user agrees; this module's listener is added when it loads, before the router's own.
import { useContext, useEffect } from 'react';
import { UNSAFE_NavigationContext, useLocation, type Navigator, type To } from 'react-router';
import { useLatest } from '../hooks/useLatest';
import { useConfirm, type ConfirmOptions } from '../ui/ConfirmProvider';

interface Hold {
  pathname: string;
  /** The page's place in the window's history, as the router numbers its entries. */
  index: number | null;
  unsaved: () => boolean;
  ask: () => Promise<boolean>;
}

let hold: Hold | null = null;
// Set while a navigation that must not ask runs; the navigator is called synchronously.
let leavingFreely = false;
// The Back or Forward this module makes itself: undoing a held one, and doing it again.
let undoing = false;
let redoing = false;

/** Runs a navigation that no guard holds: after a save, or an explicit Cancel. */
export function leaveFreely(go: () => void): void {
  leavingFreely = true;
  try {
    go();
  } finally {
    leavingFreely = false;
  }
}

function historyIndex(): number | null {
  const index = (window.history.state as { idx?: unknown } | null)?.idx;
  return typeof index === 'number' ? index : null;
}

function holds(current: Hold, nextPathname: string): boolean {
  return !leavingFreely && current.unsaved() && nextPathname !== current.pathname;
}

function onPopState(event: PopStateEvent) {
  if (undoing) {
    undoing = false;
    event.stopImmediatePropagation();
    return;
  }
  if (redoing) {
    redoing = false;
    return;
  }
  const current = hold;
  const to = historyIndex();
  if (!current || current.index === null || to === null || !holds(current, window.location.pathname)) return;
  // The router never hears of it: the address goes back to the page, then on only if the user agrees.
  event.stopImmediatePropagation();
  const delta = to - current.index;
  undoing = true;
  window.history.go(-delta);
  void current.ask().then((leave) => {
    if (!leave) return;
    redoing = true;
    window.history.go(delta);
  });
}

if (typeof window !== 'undefined') window.addEventListener('popstate', onPopState);

function pathnameOf(to: To, from: string): string {
  if (typeof to !== 'string') return to.pathname ?? from;
  return new URL(to, `http://page${from}`).pathname;
}

/** Wraps the router's navigator so that its pushes and replacements ask first; answers the unwrapping. */
function holdNavigator(navigator: Navigator, current: Hold): () => void {
  const { push, replace } = navigator;
  const through = (go: typeof push): typeof push => (to, state, options) => {
    if (!holds(current, pathnameOf(to, current.pathname))) {
      go(to, state, options);
      return;
    }
    void current.ask().then((leave) => {
      if (leave) leaveFreely(() => go(to, state, options));
    });
  };
  navigator.push = through(push);
  navigator.replace = through(replace);
  return () => {
    navigator.push = push;
    navigator.replace = replace;
  };
}

export function useLeaveGuard(unsaved: boolean, question: () => ConfirmOptions): void {
  const { navigator } = useContext(UNSAFE_NavigationContext);
  const { pathname } = useLocation();
  const { confirm } = useConfirm();
  const unsavedRef = useLatest(unsaved);
  const questionRef = useLatest(question);

  useEffect(() => {
    // Leaving the page by other means (a sign-out, an expired session) withdraws an open question.
    const withdraw = new AbortController();
    const current: Hold = {
      pathname,
      index: historyIndex(),
      unsaved: () => unsavedRef.current,
      ask: () => confirm(questionRef.current(), { signal: withdraw.signal }),
    };
    hold = current;
    const unwrap = holdNavigator(navigator, current);
    return () => {
      unwrap();
      if (hold === current) hold = null;
      withdraw.abort();
    };
  }, [navigator, pathname, confirm, unsavedRef, questionRef]);
}
