// Choosing a monitor in the list marks its row at once, in the frame of the key press or click,
// and the route follows once that frame has been drawn. The route's change draws the page of the
// new monitor as a transition, which would hold the list's highlight back by several frames.
import { useCallback, useEffect, useRef, useState } from 'react';
import { afterNextPaint } from '../../foundation/boot/afterNextPaint';
import { useLatest } from '../../foundation/hooks/useLatest';

interface Mark {
  id: string;
  /** Every id chosen since the route last caught up, so the route's steps on the way keep the mark. */
  chosen: readonly string[];
}

export interface MarkedSelection {
  /** The row to highlight: the one just chosen, else the route's. */
  shownId: string | null;
  /** Marks the row now and asks for the route after the frame. */
  choose: (id: string) => void;
}

export function useMarkedSelection(currentId: string | null, onSelect: (id: string) => void): MarkedSelection {
  const [mark, setMark] = useState<Mark | null>(null);
  const [routeId, setRouteId] = useState(currentId);
  if (routeId !== currentId) {
    setRouteId(currentId);
    // The route reached the chosen row, or went where the list did not send it: it leads again.
    if (mark && (currentId === mark.id || currentId === null || !mark.chosen.includes(currentId))) setMark(null);
  }

  const select = useLatest(onSelect);
  const pending = useRef(new Set<() => void>());
  useEffect(() => {
    const waiting = pending.current;
    return () => {
      for (const cancel of waiting) cancel();
      waiting.clear();
    };
  }, []);

  const choose = useCallback(
    (id: string) => {
      setMark((prev) => ({ id, chosen: [...(prev?.chosen ?? []), id] }));
      // Each choice keeps its own route change, in order, as a choice without the mark would.
      const cancel = afterNextPaint(() => {
        pending.current.delete(cancel);
        select.current(id);
      });
      pending.current.add(cancel);
    },
    [select],
  );

  return { shownId: mark?.id ?? currentId, choose };
}
