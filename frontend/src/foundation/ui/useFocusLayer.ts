import { useEffect, type RefObject } from 'react';
import { useLatest } from '../hooks/useLatest';
import { openFocusLayer } from './overlayStack';

export interface FocusLayerOptions {
  /** What Escape does while this overlay is on top; null or absent: nothing, and nothing below closes. */
  onEscape?: (() => void) | null;
  /** The element focused on opening; the panel itself when absent. */
  initialFocus?: () => HTMLElement | null | undefined;
  /** "palette" for the command palette, through which commands reach the page; "modal" otherwise. */
  kind?: 'modal' | 'palette';
}

/**
 * Makes the panel a modal layer while `active`: while it is the top layer (see `overlayStack`) the
 * focus is inside and Tab stays there, Escape closes only the topmost layer, and on closing the
 * focus returns to the control that opened it.
 * The panel should carry tabindex -1, so it can hold the focus itself.
 */
export function useFocusLayer(panelRef: RefObject<HTMLElement | null>, active: boolean, options: FocusLayerOptions = {}): void {
  const escapeRef = useLatest(options.onEscape ?? null);
  const initialRef = useLatest(options.initialFocus);
  const kind = options.kind ?? 'modal';

  useEffect(() => {
    const panel = panelRef.current;
    if (!active || !panel) return undefined;
    return openFocusLayer(panel, { escape: escapeRef, initialFocus: () => initialRef.current?.(), kind });
  }, [active, panelRef, escapeRef, initialRef, kind]);
}
