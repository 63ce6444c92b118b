// Sizes of the share preview, kept inside the window however small it gets.
import { useEffect, useState } from 'react';

const WINDOW_ROOM = 64;

/** The preview's least and greatest height for a window height; never negative. */
export function previewHeightBounds(windowHeight: number): { min: number; max: number } {
  const room = Math.max(0, windowHeight - WINDOW_ROOM);
  return { min: Math.min(500, room), max: Math.min(640, room) };
}

export function useWindowHeight(): number {
  const [height, setHeight] = useState(() => window.innerHeight);
  useEffect(() => {
    const onResize = () => setHeight(window.innerHeight);
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);
  return height;
}

/** Resolves after two display frames, once the card has been drawn again. */
export function twoFrames(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve())));
}
