import { useEffect } from 'react';
import { useLatest } from '../hooks/useLatest';

/**
 * Calls `onEscape` for every Escape pressed anywhere in the window while `active`. Overlays never
 * stop the event, so one Escape reaches and closes every open overlay.
 */
export function useWindowEscape(active: boolean, onEscape: () => void): void {
  const handlerRef = useLatest(onEscape);

  useEffect(() => {
    if (!active) return undefined;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') handlerRef.current();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [active, handlerRef]);
}
