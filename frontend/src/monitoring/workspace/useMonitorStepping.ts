// Moving to the next or previous monitor of the list: palette commands, and Ctrl, Meta or Alt
// with the up and down arrows anywhere outside a text field, while the page holds the keyboard
// (a reader or a drawer shows what the monitor beneath it showed, and stays with it; the palette
// offers the commands only when it is the one layer open).
import { useCallback, useEffect, useRef } from 'react';
import { registerCommand } from '../../foundation/palette/commandRegistry';
import { pageHoldsKeyboard } from '../../foundation/ui/overlayStack';
import type { Monitor } from '../api/monitorRecords';

/** The monitor `step` places away from the current one, wrapping at both ends; from the first when the current one is not listed. */
export function steppedMonitorId(monitors: readonly Monitor[], currentId: string | null, step: number): string | null {
  if (monitors.length === 0) return null;
  const index = Math.max(0, monitors.findIndex((monitor) => monitor.id === currentId));
  const next = (((index + step) % monitors.length) + monitors.length) % monitors.length;
  return monitors[next].id;
}

function isFieldTarget(target: EventTarget | null): boolean {
  return target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement;
}

export function useMonitorStepping(
  monitors: readonly Monitor[],
  currentId: string | null,
  onSelect: (id: string) => void,
  enabled: boolean,
): void {
  // Presses that come faster than the list draws step on from the last one, not from the drawn selection.
  const steppedToRef = useRef(currentId);
  useEffect(() => {
    steppedToRef.current = currentId;
  }, [currentId]);

  const stepBy = useCallback(
    (step: number) => {
      const id = steppedMonitorId(monitors, steppedToRef.current, step);
      if (id === null) return;
      steppedToRef.current = id;
      onSelect(id);
    },
    [monitors, onSelect],
  );

  useEffect(() => {
    if (!enabled) return undefined;
    // No chord here: the key listener below already handles the keys, and one press steps once.
    const removeNext = registerCommand({ id: 'monitor.next', labelKey: 'workspace.monitorList', run: () => stepBy(1) });
    const removePrev = registerCommand({ id: 'monitor.prev', labelKey: 'workspace.monitorList', run: () => stepBy(-1) });
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
      if (!(event.metaKey || event.ctrlKey || event.altKey) || isFieldTarget(event.target) || !pageHoldsKeyboard()) return;
      event.preventDefault();
      stepBy(event.key === 'ArrowDown' ? 1 : -1);
    };
    window.addEventListener('keydown', onKeyDown);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      removeNext();
      removePrev();
    };
  }, [enabled, stepBy]);
}
