import { useEffect, type RefObject } from 'react';
import { useLatest } from '../hooks/useLatest';

/**
 * While `active`, places a popup again whenever the window resizes or anything scrolls, and
 * reports a mouse press outside both the popup and the control it hangs from.
 */
export function useAnchoredPopup(
  active: boolean,
  parts: readonly RefObject<HTMLElement | null>[],
  place: () => void,
  onOutsidePress: () => void,
): void {
  const placeRef = useLatest(place);
  const outsideRef = useLatest(onOutsidePress);
  const partsRef = useLatest(parts);

  useEffect(() => {
    if (!active) return undefined;
    const onMove = () => placeRef.current();
    const onPointerDown = (event: MouseEvent) => {
      const target = event.target as Node | null;
      if (target && partsRef.current.some((part) => part.current?.contains(target))) return;
      outsideRef.current();
    };
    window.addEventListener('resize', onMove);
    window.addEventListener('scroll', onMove, true);
    document.addEventListener('mousedown', onPointerDown);
    return () => {
      window.removeEventListener('resize', onMove);
      window.removeEventListener('scroll', onMove, true);
      document.removeEventListener('mousedown', onPointerDown);
    };
  }, [active, placeRef, outsideRef, partsRef]);
}
