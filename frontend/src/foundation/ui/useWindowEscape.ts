import { useEffect } from 'react';
import { useLatest } from '../hooks/useLatest';
import { pushLayer } from './overlayStack';

/**
 * While `active`, an Escape pressed anywhere in the window calls `onEscape`, but only when this
 * overlay is the topmost open one: one press closes one layer. With `onEscape` null (an overlay
 * busy with an action) the key still stops here and closes nothing below.
 */
export function useWindowEscape(active: boolean, onEscape: (() => void) | null): void {
  const handlerRef = useLatest(onEscape);

  useEffect(() => {
    if (!active) return undefined;
    return pushLayer({ escape: handlerRef, panel: null });
  }, [active, handlerRef]);
}
