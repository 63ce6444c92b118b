// Where the switcher's popup opens, from the trigger's rectangle and the viewport.

export interface TriggerRect {
  top: number;
  bottom: number;
  left: number;
  width: number;
}

export interface PopupPlacement {
  left: number;
  width: number;
  /** Set when the popup opens below the trigger. */
  top?: number;
  /** Set when it opens above: the distance from the viewport's bottom edge. */
  bottom?: number;
  maxHeight: number;
  upward: boolean;
}

const GAP = 6;
const EDGE = 12;
const MIN_WIDTH = 280;
const MAX_WIDTH = 360;
const MAX_HEIGHT = 320;
const ROOM_BELOW = 180;

export function placeSwitcherPopup(trigger: TriggerRect, viewportWidth: number, viewportHeight: number): PopupPlacement {
  const width = Math.min(Math.max(trigger.width, MIN_WIDTH), MAX_WIDTH);
  const left = Math.max(EDGE, Math.min(trigger.left, viewportWidth - width - EDGE));
  const below = viewportHeight - trigger.bottom - GAP;
  const above = trigger.top - GAP;
  if (below < ROOM_BELOW && above > below) {
    return { left, width, bottom: viewportHeight - trigger.top + GAP, maxHeight: Math.min(MAX_HEIGHT, above), upward: true };
  }
  return { left, width, top: trigger.bottom + GAP, maxHeight: Math.min(MAX_HEIGHT, below), upward: false };
}
