import { useEffect, useRef, useState, type KeyboardEvent, type PointerEvent } from 'react';
import { mergeClassNames } from '../../foundation/ui/mergeClassNames';

export interface ResizeHandleProps {
  /** Called with the pointer's movement in pixels since the last call, never with 0. */
  onResize: (dx: number) => void;
  onResizeEnd?: () => void;
  label: string;
  /** The width it sets now and its bounds, for assistive technology. */
  value: number;
  min: number;
  max: number;
  className?: string;
}

/** How far one press of an arrow key moves the edge. */
const RESIZE_KEY_STEP = 16;

/** A vertical separator that the pointer drags sideways, or the arrow keys move while it has the focus. */
export function ResizeHandle({ onResize, onResizeEnd, label, value, min, max, className }: ResizeHandleProps) {
  const [dragging, setDragging] = useState(false);
  const lastX = useRef<number | null>(null);

  useEffect(() => {
    if (!dragging) return undefined;
    // A drag whose button is released outside the window would otherwise never end.
    const onBlur = () => {
      lastX.current = null;
      setDragging(false);
    };
    window.addEventListener('blur', onBlur);
    return () => window.removeEventListener('blur', onBlur);
  }, [dragging]);

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    lastX.current = event.clientX;
    setDragging(true);
    event.currentTarget.setPointerCapture?.(event.pointerId);
  };

  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    if (lastX.current === null) return;
    const dx = event.clientX - lastX.current;
    if (dx === 0) return;
    lastX.current = event.clientX;
    onResize(dx);
  };

  const endDrag = (event: PointerEvent<HTMLDivElement>) => {
    if (lastX.current === null) return;
    lastX.current = null;
    setDragging(false);
    try {
      event.currentTarget.releasePointerCapture?.(event.pointerId);
    } catch {
      // The capture may already be gone; the drag is over either way.
    }
    onResizeEnd?.();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const dx = event.key === 'ArrowRight' ? RESIZE_KEY_STEP : event.key === 'ArrowLeft' ? -RESIZE_KEY_STEP : 0;
    if (dx === 0) return;
    event.preventDefault();
    onResize(dx);
    onResizeEnd?.();
  };

  return (
    <div
      role="separator"
      aria-orientation="vertical"
      aria-label={label}
      aria-valuenow={value}
      aria-valuemin={min}
      aria-valuemax={max}
      tabIndex={0}
      onKeyDown={onKeyDown}
      data-dragging={dragging || undefined}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={endDrag}
      onPointerCancel={endDrag}
      className={mergeClassNames(
        'group relative w-1 shrink-0 cursor-col-resize touch-none select-none transition-colors',
        'hover:bg-vel-accent/25 focus-visible:bg-vel-accent/25',
        dragging && 'bg-vel-accent/40',
        className,
      )}
    >
      <span aria-hidden="true" className="absolute inset-y-0 -right-1 -left-1" />
    </div>
  );
}
